-- The template of a project database (_empty.mdb): a copy of it becomes the
-- database of each new project.
--
-- Forms holds the project's loaded form files: FormID is the key of the form's
-- rows (its place in the project's list when it was loaded), FormFile the form
-- file, relative to the project file's folder, which is what the form is known
-- by when the project is opened again; Data one row per string property or
-- string list of a form, in the order of the form file. Deleting a Forms row
-- deletes its Data rows (the program relies on it).

CREATE TABLE Forms (
  FormID LONG NOT NULL PRIMARY KEY,
  FormName TEXT(100) COLLATE NOCASE,
  FormFile TEXT(255)
);
CREATE UNIQUE INDEX Forms_FormFile ON Forms (FormFile);

CREATE TABLE Data (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  FormID LONG REFERENCES Forms (FormID) ON DELETE CASCADE ON UPDATE CASCADE,
  ComponentName TEXT(100) COLLATE NOCASE,
  ComponentType TEXT(100) COLLATE NOCASE,
  PropertyName TEXT(100) COLLATE NOCASE,
  ValueOriginal LONGTEXT COLLATE NOCASE,
  AsMemo YESNO NOT NULL DEFAULT 0,
  ValueTranslated LONGTEXT COLLATE NOCASE,
  LengthRatioProc LONG,
  Translated YESNO NOT NULL DEFAULT 0,
  [Exception] YESNO NOT NULL DEFAULT 0,
  [Ignore] YESNO NOT NULL DEFAULT 0
);
CREATE INDEX Data_FormID ON Data (FormID);

-- The project file (its full path) the database belongs to: a second project
-- of the same file name gets a database of its own.
CREATE TABLE Project (
  ProjectFile LONGTEXT
);

-- The kinds of the view columns computed by expressions.
CREATE TABLE _ColumnTypes (
  ObjectName TEXT(64) COLLATE NOCASE NOT NULL,
  ColumnName TEXT(64) COLLATE NOCASE NOT NULL,
  TypeName TEXT(32) NOT NULL,
  PRIMARY KEY (ObjectName, ColumnName)
);

-- The rows of the translation list: both texts cut to 255 characters.
CREATE VIEW qData AS
  SELECT Data.ID AS ID, Data.FormID AS FormID, Forms.FormName AS FormName,
         Data.ComponentName AS ComponentName, Data.ComponentType AS ComponentType,
         Data.PropertyName AS PropertyName, Data.AsMemo AS AsMemo,
         substr(Data.ValueOriginal, 1, 255) AS ValueOriginal,
         substr(Data.ValueTranslated, 1, 255) AS ValueTranslated,
         Data.LengthRatioProc AS LengthRatioProc, Data.Translated AS Translated,
         Data.[Exception] AS [Exception], Data.[Ignore] AS [Ignore]
  FROM Data
    LEFT JOIN Forms ON Forms.FormID = Data.FormID;
INSERT INTO _ColumnTypes VALUES ('qData', 'ValueOriginal', 'TEXT(255)');
INSERT INTO _ColumnTypes VALUES ('qData', 'ValueTranslated', 'TEXT(255)');
