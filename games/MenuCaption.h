#pragma once

#include <QString>

class EventLabel;

// Gives a function button's caption a new text. The caption sizes itself to its text and keeps
// its left and top edges (in exact twips), as an auto-sized label does.
void SetMenuCaption(EventLabel* caption, const QString& text);
