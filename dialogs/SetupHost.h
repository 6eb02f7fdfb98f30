#pragma once

#include "WindowHost.h"

// What the settings dialog asks of the main window when the learner saves the settings.
class SetupHost : public WindowHost<SetupHost> {
public:
    // The settings just saved are applied to the exercise in play.
    virtual void ApplySetupToGame() = 0;
    // The settings are written to the settings file; false when they could not be.
    virtual bool WriteSetupFile() = 0;

protected:
    ~SetupHost() = default;
};
