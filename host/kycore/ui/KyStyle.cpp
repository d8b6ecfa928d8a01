/*
 * Extends Qt's fusion style with two metrics and with generated icons for custom numbers, passing
 * other requests on to the base style. The static helpers fetch icons from a style and pick the
 * variant for a widget state.
 */
#include "kycore/ui/KyStyle.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int generalMargin = 4;
constexpr int buttonHeight = 22;
constexpr int iconSize = 16;

/// The host ships no artwork: each icon of its own is a disc in a hue that tells it from its neighbours.
QPixmap drawDisc(unsigned number)
{
    // Steps of this angle keep neighbours apart in hue: numbers 0, 1, 2 and 3 give 0, 137, 274 and
    // 51 degrees.
    constexpr unsigned goldenAngleDegrees = 137;
    QPixmap pixmap(iconSize, iconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsvF(number * goldenAngleDegrees % 360 / 360.0, 0.6, 0.9));
    // One pixel is left free on each side so that the outline is not cut off.
    painter.drawEllipse(pixmap.rect().adjusted(1, 1, -1, -1));
    return pixmap;
}

QIcon::Mode iconMode(QStyle::State state)
{
    // Selection wins over the enabled state, so a selected item that is disabled still gets the
    // selected picture.
    if (state & QStyle::State_Selected)
        return QIcon::Selected;
    return state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled;
}

} // namespace

KyStyle::KyStyle() : QProxyStyle("fusion") {}

QIcon KyStyle::icon(StandardPixmap pixmap)
{
    // Asks the style that the application has set, so the discs appear only while that is this
    // style or one that passes on to it.
    return QApplication::style()->standardIcon(pixmap);
}

QPixmap KyStyle::findStandardPixmapForState(const QStyle* style, StandardPixmap pixmap, State state,
                                            const QWidget* widget)
{
    // Without a style the result is a null pixmap.
    return style ? style->standardIcon(pixmap, nullptr, widget).pixmap(iconSize, iconMode(state)) : QPixmap();
}

int KyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_GeneralMargin)
        return generalMargin;
    if (metric == PM_ButtonHeight)
        return buttonHeight;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QIcon KyStyle::standardIcon(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const
{
    if (pixmap >= SP_CustomBase)
        return drawDisc(pixmap - SP_CustomBase);
    return QProxyStyle::standardIcon(pixmap, option, widget);
}
