#pragma once

#include "WindowHost.h"

#include <QString>

// What the completion window asks of the main window, in whose course tree the exercise just played
// is the selected node.
class CompletionHost : public WindowHost<CompletionHost> {
public:
    // The unit id of the tree's selected node; "" when no node is selected.
    virtual QString SelectedUnitId() const = 0;
    // The exercise after the selected node in the tree's order, units passed over, is selected (its
    // node only, without a click), shown in the status line and built to wait for Start, with its
    // explanation when AutoExplain is 1. After the last exercise nothing changes.
    virtual void NextExercise() = 0;
    // The selected exercise becomes the one in play and starts at once.
    virtual void RedoExercise() = 0;

protected:
    ~CompletionHost() = default;
};
