-- Scratch database manual/tempdb.mdb: only proves that the database engine works.
CREATE TABLE tempdb (
    id INTEGER
);
INSERT INTO tempdb VALUES (1);
