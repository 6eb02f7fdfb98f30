#pragma once

#include <QString>

// The program's own link schemes in the main page view: "cmd:errcode:<code>" opens the list of the
// sentences stored with that code, "rem:..." is a note to the program that stays on the page.
class MainViewLinks {
public:
    enum class Kind {
        ErrorSentences, // "cmd:": show the error-sentence list of errorCode
        Private,        // "rem:": stay on the page, nothing else
        Other,          // any other address: the view goes there
    };
    struct Link {
        Kind kind = Kind::Other;
        QString errorCode;
    };

    // By the address's first four characters, case exactly. The code is the address with every
    // "cmd:errcode:" taken out (an address that lacks it keeps its whole text as the code).
    static Link Classify(const QString& address);
};
