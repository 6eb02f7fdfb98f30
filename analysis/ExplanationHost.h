#pragma once

#include "WindowHost.h"

// What the answer and explanation window gives back to the main window once it has faded out.
class ExplanationHost : public WindowHost<ExplanationHost> {
public:
    // The course tree takes input again.
    virtual void GiveTreeBack() = 0;
    // The main window takes input again, its function buttons are usable again (only Exit while the
    // tree is empty) and, unless a game runs, its menus too.
    virtual void GiveWindowBack() = 0;

protected:
    ~ExplanationHost() = default;
};
