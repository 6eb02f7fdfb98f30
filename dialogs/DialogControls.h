#pragma once

#include <QRect>
#include <QString>

// A control of a dialog, named and placed on it in pixels.
template <class Control> Control* placed(Control* control, const char* name, const QRect& place) {
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}
