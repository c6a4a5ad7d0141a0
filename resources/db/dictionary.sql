-- The dictionary database (dictionary.mdb).
--
-- One Texts row holds one text in one language; the rows that translate each
-- other share a TextID. FormID names the dictionary form (and through it the
-- project) where the text was first met. Exceptions are the rules of texts that
-- are never translated; Texts_UsageCount gets one row per use of a text.
--
-- The view qDictionary (one column per language) is made by the program from
-- the languages present, when the dictionary is opened and when they change.

CREATE TABLE Projects (
  ProjectID INTEGER PRIMARY KEY AUTOINCREMENT,
  ProjectName TEXT(100) COLLATE NOCASE,
  Note LONGTEXT COLLATE NOCASE,
  CreatedDate DATETIME
);

CREATE TABLE Forms (
  FormID INTEGER PRIMARY KEY AUTOINCREMENT,
  ProjectID LONG,
  FormName TEXT(100) COLLATE NOCASE,
  Note LONGTEXT COLLATE NOCASE,
  CreatedDate DATETIME
);
CREATE INDEX Forms_ProjectID ON Forms (ProjectID);

CREATE TABLE Texts (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  FormID LONG,
  TextID LONG,
  Lang TEXT(10) COLLATE NOCASE,
  TextValue LONGTEXT COLLATE NOCASE,
  ComponentName TEXT(100) COLLATE NOCASE,
  PropertyName TEXT(100) COLLATE NOCASE,
  AlwaysUse YESNO NOT NULL DEFAULT 0,
  NotUse YESNO NOT NULL DEFAULT 0
);
CREATE INDEX Texts_TextID ON Texts (TextID, Lang);
-- One language's texts in TextID order (the lookup loads them so) without a sort.
CREATE INDEX Texts_Lang ON Texts (Lang, TextID);
CREATE INDEX Texts_FormID ON Texts (FormID);
-- A text's key, by which texts are matched (the column TextKey of qTexts, by
-- the same expression): the text with every CR LF an LF. The program makes the
-- same key of a text it looks for (DictionaryTextKey), so a lookup by the key
-- alone reads this index instead of every text (a lookup that names the
-- language too is served by Texts_Lang instead).
CREATE INDEX Texts_TextKey ON Texts (REPLACE(TextValue, char(13) || char(10), char(10)));

CREATE TABLE Exceptions (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  FieldName TEXT(50) COLLATE NOCASE,
  Value TEXT(200) COLLATE NOCASE,
  Anywhere YESNO NOT NULL DEFAULT 0
);

-- The rules a new dictionary starts with: string properties that hold names
-- (of fonts, components, fields, tables, indexes, images, connections...), SQL
-- and password characters, which a form needs as they are. Their rows are
-- marked as exceptions and never translated. Font.Name and SQL.Strings may
-- stand anywhere in the property's name (TitleFont.Name, Title.Font.Name,
-- InsertSQL.Strings...); the other names are the whole property name.
INSERT INTO Exceptions (FieldName, Value, Anywhere) VALUES
  ('PropertyName', 'Font.Name', 1),
  ('PropertyName', 'SQL.Strings', 1),
  ('PropertyName', 'Name', 0),
  ('PropertyName', 'FieldName', 0),
  ('PropertyName', 'DataField', 0),
  ('PropertyName', 'KeyField', 0),
  ('PropertyName', 'ListField', 0),
  ('PropertyName', 'LookupKeyFields', 0),
  ('PropertyName', 'LookupResultField', 0),
  ('PropertyName', 'KeyFields', 0),
  ('PropertyName', 'IndexName', 0),
  ('PropertyName', 'IndexFieldNames', 0),
  ('PropertyName', 'MasterFields', 0),
  ('PropertyName', 'DetailFields', 0),
  ('PropertyName', 'TableName', 0),
  ('PropertyName', 'DatabaseName', 0),
  ('PropertyName', 'SessionName', 0),
  ('PropertyName', 'ProviderName', 0),
  ('PropertyName', 'StoredProcName', 0),
  ('PropertyName', 'ConnectionString', 0),
  ('PropertyName', 'CommandText', 0),
  ('PropertyName', 'Params.Strings', 0),
  ('PropertyName', 'DataSetField', 0),
  ('PropertyName', 'Origin', 0),
  ('PropertyName', 'ImageName', 0),
  ('PropertyName', 'CollectionName', 0),
  ('PropertyName', 'PasswordChar', 0),
  ('PropertyName', 'ImeName', 0),
  ('PropertyName', 'StyleName', 0),
  ('PropertyName', 'HelpKeyword', 0),
  ('PropertyName', 'DefaultExt', 0);

CREATE TABLE Texts_UsageCount (
  TextID LONG,
  Lang TEXT(10) COLLATE NOCASE
);
CREATE INDEX Texts_UsageCount_TextID ON Texts_UsageCount (TextID, Lang);

-- The kinds of the view columns computed by expressions.
CREATE TABLE _ColumnTypes (
  ObjectName TEXT(64) COLLATE NOCASE NOT NULL,
  ColumnName TEXT(64) COLLATE NOCASE NOT NULL,
  TypeName TEXT(32) NOT NULL,
  PRIMARY KEY (ObjectName, ColumnName)
);

-- Every language present, once.
CREATE VIEW qLangList AS
  SELECT DISTINCT Lang AS Lang FROM Texts
  WHERE Lang IS NOT NULL AND Lang <> ''
  ORDER BY Lang;

-- The largest TextID (0 for an empty dictionary).
-- MAX in a subquery of its own reads the last entry of the TextID index; as
-- the view's own aggregate it would scan every text at each new TextID.
CREATE VIEW qMaxId AS
  SELECT COALESCE((SELECT MAX(TextID) FROM Texts), 0) AS MaxId;
INSERT INTO _ColumnTypes VALUES ('qMaxId', 'MaxId', 'LONG');

-- The texts with the names of their form and project, and their keys (as the
-- index Texts_TextKey makes them); a text whose form (or project) is gone still
-- appears, with empty names.
CREATE VIEW qTexts AS
  SELECT Forms.ProjectID AS ProjectID, Projects.ProjectName AS ProjectName,
         Texts.FormID AS FormID, Forms.FormName AS FormName,
         Texts.TextID AS TextID, Texts.Lang AS Lang, Texts.TextValue AS TextValue,
         Texts.ComponentName AS ComponentName, Texts.PropertyName AS PropertyName,
         Texts.AlwaysUse AS AlwaysUse, Texts.NotUse AS NotUse, Texts.ID AS ID,
         REPLACE(Texts.TextValue, char(13) || char(10), char(10)) AS TextKey
  FROM Texts
    LEFT JOIN Forms ON Forms.FormID = Texts.FormID
    LEFT JOIN Projects ON Projects.ProjectID = Forms.ProjectID;
INSERT INTO _ColumnTypes VALUES ('qTexts', 'TextKey', 'LONGTEXT');

-- One row per text with the number of its uses in its language.
CREATE VIEW qTexts_UsageCount AS
  SELECT Texts.ID AS ID, Projects.ProjectName AS ProjectName, Forms.FormName AS FormName,
         substr(Texts.ComponentName, 1, 255) AS ComponentName,
         substr(Texts.PropertyName, 1, 255) AS PropertyName,
         Texts.TextID AS TextID, Texts.Lang AS Lang, Texts.TextValue AS TextValue,
         (SELECT COUNT(*) FROM Texts_UsageCount U
           WHERE U.TextID = Texts.TextID AND U.Lang = Texts.Lang) AS UsageCount
  FROM Texts
    LEFT JOIN Forms ON Forms.FormID = Texts.FormID
    LEFT JOIN Projects ON Projects.ProjectID = Forms.ProjectID;
INSERT INTO _ColumnTypes VALUES ('qTexts_UsageCount', 'ComponentName', 'TEXT(255)');
INSERT INTO _ColumnTypes VALUES ('qTexts_UsageCount', 'PropertyName', 'TEXT(255)');
INSERT INTO _ColumnTypes VALUES ('qTexts_UsageCount', 'UsageCount', 'LONG');
