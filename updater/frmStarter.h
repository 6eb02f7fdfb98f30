#pragma once

#include "SingleForm.h"

// The updater's start-up window: never seen. Its load shows the update window, whose own load does
// the whole update; when that returns, the update has ended and so does the program.
class frmStarter : public SingleForm<frmStarter> {
public:
    frmStarter();
    void Form_Load();
};
