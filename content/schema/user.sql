-- User database userData.mdb, one per installed course. Rows are inserted by column position.
CREATE TABLE mistakes (
    errcode TEXT COLLATE NOCASE,
    times   INTEGER
);
CREATE TABLE errsentence (
    sid      TEXT COLLATE NOCASE,
    sentence TEXT COLLATE NOCASE,
    errcode  TEXT COLLATE NOCASE,
    sdate    TEXT,
    flag     TEXT COLLATE NOCASE
);
CREATE TABLE UserSntn (
    sid      TEXT COLLATE NOCASE,
    qcode    TEXT COLLATE NOCASE,
    Sentence TEXT COLLATE NOCASE,
    sdate    TEXT
);
