#pragma once

#include <QProxyStyle>

// The program's style: the platform's own, except that the standard icons of controls that are
// mostly hidden (a toolbar's overflow button) are read when first drawn. Reading one at once makes
// Qt's image reader guess the file's format, which loads every image format plugin while the
// program starts.
class TApplicationStyle : public QProxyStyle
{
public:
    TApplicationStyle() = default;

    QIcon standardIcon(StandardPixmap aIcon, const QStyleOption *aOption = nullptr,
                       const QWidget *aWidget = nullptr) const override;
};
