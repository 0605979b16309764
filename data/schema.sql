-- The tables of a material library (material.mdb) and of the archive (matarc.mdb).
--
-- Declared types are those the access layer maps: SMALLINT a 16-bit whole number, SINGLE a
-- single-precision number, TEXT a short text, MEMO TEXT a long text. Long texts are declared
-- "MEMO TEXT" rather than "MEMO" alone so that the column keeps text affinity: a table text
-- that looks like a number ("0.50", "1E5") must come back exactly as it was written, and the
-- binary encoding's characters (U+0000 included) are stored as they stand.
-- Text compares and sorts without regard to letter case (COLLATE NOCASE), in comparisons,
-- ORDER BY and the indexes alike.
--
-- A line "-- @section <name>" starts the statements of one file kind; the builder and the
-- tests create a library from the "library" section and an archive from the "archive" one.

-- @section library

CREATE TABLE MATTABLE (
    MATINDEX    SMALLINT NOT NULL,
    NAME1       TEXT COLLATE NOCASE,
    NAME2       TEXT COLLATE NOCASE,
    NAME3       TEXT COLLATE NOCASE,
    NAME4       TEXT COLLATE NOCASE,
    DESCRIPTION TEXT COLLATE NOCASE,
    CLASS       SMALLINT,
    DENSITY     SINGLE,
    HPTURN      SINGLE,
    HPDRILL     SINGLE,
    HPMILL      SINGLE
);
-- The material key: one row per index, found at once by lookups and when a key is chosen.
CREATE UNIQUE INDEX MATTABLE_MATINDEX ON MATTABLE (MATINDEX);
-- Name lookups (MaterialIndex, the add-material check) and the name-ordered lists.
CREATE INDEX MATTABLE_NAME1 ON MATTABLE (NAME1);

CREATE TABLE SFTABLE (
    MATINDEX    SMALLINT,
    CLASSINDEX  SMALLINT,
    OPINDEX     SMALLINT,
    TOOLNAME    TEXT COLLATE NOCASE,
    ROWDATA     MEMO TEXT,
    COLDATA     MEMO TEXT,
    SFDATA      MEMO TEXT,
    EMILLRATIOS MEMO TEXT
);
-- Every lookup names material, class, operation and tool: one index seek finds the table,
-- and its prefixes serve the per-material copies and the tool lists in their order.
CREATE INDEX SFTABLE_KEY ON SFTABLE (MATINDEX, CLASSINDEX, OPINDEX, TOOLNAME);
-- Deleting or copying a class's tables across all materials.
CREATE INDEX SFTABLE_CLASS ON SFTABLE (CLASSINDEX);

CREATE TABLE CLASSTABLE (
    CLASSINDEX SMALLINT NOT NULL,
    CLASSNAME  TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX CLASSTABLE_CLASSINDEX ON CLASSTABLE (CLASSINDEX);
CREATE INDEX CLASSTABLE_CLASSNAME ON CLASSTABLE (CLASSNAME);

CREATE TABLE HEADERTABLE (
    DATAFORMAT SMALLINT
);

-- @section archive

CREATE TABLE MATTABLE (
    NAME1       TEXT COLLATE NOCASE,
    NAME2       TEXT COLLATE NOCASE,
    NAME3       TEXT COLLATE NOCASE,
    NAME4       TEXT COLLATE NOCASE,
    DESCRIPTION TEXT COLLATE NOCASE,
    CLASS       SMALLINT,
    DENSITY     SINGLE,
    HPTURN      SINGLE,
    HPDRILL     SINGLE,
    HPMILL      SINGLE,
    DATA        MEMO TEXT
);
CREATE INDEX MATTABLE_NAME1 ON MATTABLE (NAME1);
