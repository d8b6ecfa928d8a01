/*
 * Fills the suggestions from the content manager, replacing the old list but keeping the typed
 * text; without an application object the list is empty.
 */
#include "kycore/ui/KyMappedDirectoryComboEdit.h"

#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyContentMgr.h"

KyMappedDirectoryComboEdit::KyMappedDirectoryComboEdit(QWidget* parent, int mappingType)
    : KyComboEdit(parent, true), m_mappingType(mappingType)
{
    refresh();
}

void KyMappedDirectoryComboEdit::refresh()
{
    addItems(kyApp ? kyApp->getContentMgr()->getMappedDirectories(m_mappingType) : QStringList(), true);
}
