#pragma once

#include <QProxyStyle>

/// The application's style: Qt's own, with two more metrics and with icons from `SP_CustomBase` on.
class KyStyle : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr PixelMetric PM_GeneralMargin = PM_CustomBase;
    static constexpr PixelMetric PM_ButtonHeight = PixelMetric(PM_CustomBase + 1);

    KyStyle();

    /// An icon of the application's style.
    static QIcon icon(StandardPixmap pixmap);
    /// The same picture as `style` draws it when enabled, disabled or selected.
    static QPixmap findStandardPixmapForState(const QStyle* style, StandardPixmap pixmap, State state,
                                              const QWidget* widget = nullptr);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
