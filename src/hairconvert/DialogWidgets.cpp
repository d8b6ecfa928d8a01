/*
 * Gives the conversion dialogs their style measures and their named line edits.
 */
#include "hairconvert/DialogWidgets.h"

#include "kycore/scene/KyApp.h"
#include "kycore/ui/KyStyle.h"

#include <QLineEdit>

namespace KyConversionDialog {

int styleMetric(QStyle::PixelMetric metric)
{
    const QStyle* style = kyApp ? kyApp->getStyle() : nullptr;
    return style ? style->pixelMetric(metric) : 0;
}

QLineEdit* WidgetNames::lineEdit(const QString& placeholder, const char* role) const
{
    // The edit is created without a parent, so the caller has to put it into a layout or under a
    // parent.
    auto* edit = (*this)(new QLineEdit, role);
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace KyConversionDialog
