// Kit internals for the kit's own code and for the window tests: the Qt widget of an object.
//
// Contents: widgetOf, applicationWindow.
//
// The program itself never includes this header; it speaks to objects through kit.h only.
#pragma once

#include "kit/kit.h"

class QWidget;

namespace sylvot::kit {

// The widget showing the object (the button, the scroll bar, the plot window's canvas...), or
// nullptr once it is gone. The font panel's widget is a QFontDialog, the OK/Cancel dialog's a
// QDialog, the radio buttons' a box holding one QRadioButton per choice (named by the choice).
QWidget* widgetOf(const Object& o);

// The application window (the top object "ROOT").
QWidget* applicationWindow(Kit& kit);

} // namespace sylvot::kit
