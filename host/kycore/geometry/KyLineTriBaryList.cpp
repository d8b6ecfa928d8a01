/*
 * Keeps the list in a mesh's tracking attributes, under one key that reader and writer share.
 */
#include "kycore/geometry/KyLineTriBaryList.h"

namespace {

const QByteArray attributeKey = QByteArrayLiteral("ky__line_tri_bary_list");

} // namespace

KyLineTriBaryList KyLineTriBaryList::getLineTriBaryList(const KyGeometry* mesh)
{
    // An absent attribute converts to a default-constructed list.
    return mesh ? mesh->getTrackingAttribute(attributeKey).value<KyLineTriBaryList>() : KyLineTriBaryList();
}

void KyLineTriBaryList::addToMesh(KyGeometry& mesh) const
{
    mesh.setTrackingAttribute(attributeKey, QVariant::fromValue(*this));
}
