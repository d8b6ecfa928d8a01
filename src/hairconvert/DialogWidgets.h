#pragma once

#include <QString>
#include <QStyle>

class QLineEdit;

/// What the two conversion dialogs build their widgets with.
namespace KyConversionDialog {

/// A measure of the application's style; 0 without an application.
int styleMetric(QStyle::PixelMetric metric);

/// Names a dialog's widgets: the dialog's prefix, then the widget's role. Scripts answer the dialog by these names.
struct WidgetNames {
    const char* prefix;

    QString operator()(const char* role) const { return QString(prefix) + role; }

    template <class Widget>
    Widget* operator()(Widget* widget, const char* role) const
    {
        widget->setObjectName((*this)(role));
        return widget;
    }

    /// A new line edit of that role, which shows `placeholder` while it is empty.
    QLineEdit* lineEdit(const QString& placeholder, const char* role) const;
};

} // namespace KyConversionDialog
