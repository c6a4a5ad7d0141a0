object DMData: TDMData
  OldCreateOrder = False
  Height = 420
  Width = 560
  object ConDic: TConnectionUDB
    ConnectionString = 'Provider=Microsoft.Jet.OLEDB.4.0;Data Source=dictionary.mdb'
    LoginPrompt = False
    Mode = cmShareDenyNone
    Left = 24
    Top = 16
  end
  object ConPrj: TConnectionUDB
    ConnectionString = 'Provider=Microsoft.Jet.OLEDB.4.0;Data Source=_empty.mdb'
    LoginPrompt = False
    Mode = cmShareDenyNone
    Left = 112
    Top = 16
  end
  object qDicTbl: TQueryUDB
    Connection = ConDic
    CursorType = ctStatic
    LockType = ltReadOnly
    BeforeOpen = qDicTblBeforeOpen
    AfterOpen = qDicTblAfterOpen
    SQL.Strings = (
      'SELECT * FROM qDictionary'
      'ORDER BY TextID')
    Left = 200
    Top = 16
  end
  object eqDicTexts: TQueryUDB
    Connection = ConDic
    CursorType = ctStatic
    BeforeDelete = eqExcBeforeDelete
    OnDeleteError = eqExcPostError
    OnEditError = eqExcPostError
    OnPostError = eqExcPostError
    SQL.Strings = (
      'SELECT * FROM Texts'
      'WHERE 1=0'
      'ORDER BY TextID')
    Left = 288
    Top = 16
    object eqDicTextsID: TAutoIncField
      FieldName = 'ID'
    end
    object eqDicTextsFormID: TIntegerField
      FieldName = 'FormID'
    end
    object eqDicTextsTextID: TIntegerField
      FieldName = 'TextID'
    end
    object eqDicTextsLang: TWideStringField
      FieldName = 'Lang'
      Size = 10
    end
    object eqDicTextsTextValue: TWideMemoField
      FieldName = 'TextValue'
      BlobType = ftWideMemo
    end
    object eqDicTextsComponentName: TWideStringField
      FieldName = 'ComponentName'
      Size = 100
    end
    object eqDicTextsPropertyName: TWideStringField
      FieldName = 'PropertyName'
      Size = 100
    end
    object eqDicTextsAlwaysUse: TBooleanField
      FieldName = 'AlwaysUse'
    end
    object eqDicTextsNotUse: TBooleanField
      FieldName = 'NotUse'
    end
  end
  object eqExc: TQueryUDB
    Connection = ConDic
    CursorType = ctStatic
    BeforeDelete = eqExcBeforeDelete
    OnDeleteError = eqExcPostError
    OnEditError = eqExcPostError
    OnPostError = eqExcPostError
    SQL.Strings = (
      'SELECT * FROM Exceptions'
      'ORDER BY ID')
    Left = 376
    Top = 16
    object eqExcId: TAutoIncField
      FieldName = 'Id'
    end
    object eqExcFieldName: TWideStringField
      FieldName = 'FieldName'
      Size = 50
      DisplayLabel = 'ValueType'
      Tag = 1
    end
    object eqExcValue: TWideStringField
      FieldName = 'Value'
      Size = 200
      Tag = 1
    end
    object eqExcAnywhere: TBooleanField
      FieldName = 'Anywhere'
      Tag = 1
    end
  end
  object qLangList: TQueryUDB
    Connection = ConDic
    CursorType = ctStatic
    LockType = ltReadOnly
    SQL.Strings = (
      'SELECT * FROM qLangList'
      'WHERE 1=1')
    Left = 464
    Top = 16
    object qLangListLang: TWideStringField
      FieldName = 'Lang'
      Size = 10
    end
  end
  object qMaxId: TQueryUDB
    Connection = ConDic
    CursorType = ctStatic
    LockType = ltReadOnly
    SQL.Strings = (
      'SELECT * FROM qMaxId'
      'WHERE 1=1')
    Left = 24
    Top = 72
    object qMaxIdMaxId: TIntegerField
      FieldName = 'MaxId'
    end
  end
  object eqPrjForms: TQueryUDB
    Connection = ConPrj
    CursorType = ctStatic
    OnDeleteError = eqExcPostError
    OnEditError = eqExcPostError
    OnPostError = eqExcPostError
    SQL.Strings = (
      'SELECT * FROM Forms'
      'ORDER BY FormID')
    Left = 112
    Top = 72
    object eqPrjFormsFormID: TIntegerField
      FieldName = 'FormID'
    end
    object eqPrjFormsFormName: TWideStringField
      FieldName = 'FormName'
      Size = 100
    end
    object eqPrjFormsFormFile: TWideStringField
      FieldName = 'FormFile'
      Size = 255
    end
  end
  object eqPrjData: TQueryUDB
    Connection = ConPrj
    CursorType = ctStatic
    OnDeleteError = eqExcPostError
    OnEditError = eqExcPostError
    OnPostError = eqExcPostError
    SQL.Strings = (
      'SELECT * FROM Data'
      'ORDER BY ID')
    Left = 200
    Top = 72
    object eqPrjDataID: TAutoIncField
      FieldName = 'ID'
    end
    object eqPrjDataFormID: TIntegerField
      FieldName = 'FormID'
    end
    object eqPrjDataComponentName: TWideStringField
      FieldName = 'ComponentName'
      Size = 100
    end
    object eqPrjDataComponentType: TWideStringField
      FieldName = 'ComponentType'
      Size = 100
    end
    object eqPrjDataPropertyName: TWideStringField
      FieldName = 'PropertyName'
      Size = 100
    end
    object eqPrjDataValueOriginal: TWideMemoField
      FieldName = 'ValueOriginal'
      BlobType = ftWideMemo
    end
    object eqPrjDataAsMemo: TBooleanField
      FieldName = 'AsMemo'
    end
    object eqPrjDataValueTranslated: TWideMemoField
      FieldName = 'ValueTranslated'
      BlobType = ftWideMemo
    end
    object eqPrjDataLengthRatioProc: TIntegerField
      FieldName = 'LengthRatioProc'
    end
    object eqPrjDataTranslated: TBooleanField
      FieldName = 'Translated'
    end
    object eqPrjDataException: TBooleanField
      FieldName = 'Exception'
    end
    object eqPrjDataIgnore: TBooleanField
      FieldName = 'Ignore'
    end
  end
  object qDicOrig: TQueryUDB
    Connection = ConDic
    CursorType = ctStatic
    LockType = ltReadOnly
    SQL.Strings = (
      'SELECT * FROM qTexts'
      'WHERE 1=1'
      'ORDER BY TextID')
    Left = 288
    Top = 72
    object qDicOrigProjectID: TIntegerField
      FieldName = 'ProjectID'
    end
    object qDicOrigProjectName: TWideStringField
      FieldName = 'ProjectName'
      Size = 100
    end
    object qDicOrigFormID: TIntegerField
      FieldName = 'FormID'
    end
    object qDicOrigFormName: TWideStringField
      FieldName = 'FormName'
      Size = 100
    end
    object qDicOrigTextID: TIntegerField
      FieldName = 'TextID'
    end
    object qDicOrigLang: TWideStringField
      FieldName = 'Lang'
      Size = 10
    end
    object qDicOrigTextValue: TWideMemoField
      FieldName = 'TextValue'
      BlobType = ftWideMemo
    end
    object qDicOrigComponentName: TWideStringField
      FieldName = 'ComponentName'
      Size = 100
    end
    object qDicOrigPropertyName: TWideStringField
      FieldName = 'PropertyName'
      Size = 100
    end
    object qDicOrigAlwaysUse: TBooleanField
      FieldName = 'AlwaysUse'
    end
    object qDicOrigNotUse: TBooleanField
      FieldName = 'NotUse'
    end
    object qDicOrigID: TIntegerField
      FieldName = 'ID'
    end
    object qDicOrigTextKey: TWideMemoField
      FieldName = 'TextKey'
      BlobType = ftWideMemo
    end
  end
  object qDicTrans: TQueryUDB
    Connection = ConDic
    CursorType = ctStatic
    LockType = ltReadOnly
    SQL.Strings = (
      'SELECT * FROM qTexts'
      'WHERE 1=1'
      'ORDER BY TextID')
    Left = 376
    Top = 72
    object qDicTransProjectID: TIntegerField
      FieldName = 'ProjectID'
      DisplayLabel = 'Project ID'
    end
    object qDicTransProjectName: TWideStringField
      FieldName = 'ProjectName'
      DisplayLabel = 'Project'
      Size = 100
    end
    object qDicTransFormID: TIntegerField
      FieldName = 'FormID'
      DisplayLabel = 'Form ID'
    end
    object qDicTransFormName: TWideStringField
      FieldName = 'FormName'
      DisplayLabel = 'Form'
      Size = 100
    end
    object qDicTransTextID: TIntegerField
      FieldName = 'TextID'
      DisplayLabel = 'Text ID'
    end
    object qDicTransLang: TWideStringField
      FieldName = 'Lang'
      DisplayLabel = 'Language'
      Size = 10
    end
    object qDicTransTextValue: TWideMemoField
      FieldName = 'TextValue'
      DisplayLabel = 'Text'
      BlobType = ftWideMemo
    end
    object qDicTransComponentName: TWideStringField
      FieldName = 'ComponentName'
      DisplayLabel = 'Component'
      Size = 100
    end
    object qDicTransPropertyName: TWideStringField
      FieldName = 'PropertyName'
      DisplayLabel = 'Property'
      Size = 100
    end
    object qDicTransAlwaysUse: TBooleanField
      FieldName = 'AlwaysUse'
      DisplayLabel = 'Always use'
    end
    object qDicTransNotUse: TBooleanField
      FieldName = 'NotUse'
      DisplayLabel = 'Do not use'
    end
    object qDicTransID: TIntegerField
      FieldName = 'ID'
    end
  end
  object qList: TQueryUDB
    Connection = ConPrj
    CursorType = ctStatic
    LockType = ltReadOnly
    SQL.Strings = (
      'SELECT * FROM qData'
      'WHERE 1=0'
      'ORDER BY ID')
    Left = 464
    Top = 72
    object qListID: TIntegerField
      FieldName = 'ID'
    end
    object qListFormID: TIntegerField
      FieldName = 'FormID'
      DisplayLabel = 'Form ID'
    end
    object qListFormName: TWideStringField
      FieldName = 'FormName'
      DisplayLabel = 'Form'
      Size = 100
    end
    object qListComponentName: TWideStringField
      FieldName = 'ComponentName'
      DisplayLabel = 'Component'
      Size = 100
    end
    object qListComponentType: TWideStringField
      FieldName = 'ComponentType'
      DisplayLabel = 'Component type'
      Size = 100
    end
    object qListPropertyName: TWideStringField
      FieldName = 'PropertyName'
      DisplayLabel = 'Property'
      Size = 100
    end
    object qListAsMemo: TBooleanField
      FieldName = 'AsMemo'
      DisplayLabel = 'String list'
    end
    object qListValueOriginal: TWideStringField
      FieldName = 'ValueOriginal'
      DisplayLabel = 'Original text'
      Size = 255
      ReadOnly = True
      OnGetText = qDicLangGetText
    end
    object qListValueTranslated: TWideStringField
      FieldName = 'ValueTranslated'
      DisplayLabel = 'Translation'
      Size = 255
      ReadOnly = True
      OnGetText = qDicLangGetText
    end
    object qListLengthRatioProc: TIntegerField
      FieldName = 'LengthRatioProc'
      DisplayLabel = 'Length %'
    end
    object qListTranslated: TBooleanField
      FieldName = 'Translated'
    end
    object qListException: TBooleanField
      FieldName = 'Exception'
    end
    object qListIgnore: TBooleanField
      FieldName = 'Ignore'
    end
  end
  object eqDicForms: TQueryUDB
    Connection = ConDic
    CursorType = ctStatic
    BeforeDelete = eqExcBeforeDelete
    OnDeleteError = eqExcPostError
    OnEditError = eqExcPostError
    OnPostError = eqExcPostError
    SQL.Strings = (
      'SELECT * FROM Forms'
      'WHERE 1=1'
      'ORDER BY FormID')
    Left = 24
    Top = 128
    object eqDicFormsFormID: TAutoIncField
      FieldName = 'FormID'
    end
    object eqDicFormsProjectID: TIntegerField
      FieldName = 'ProjectID'
    end
    object eqDicFormsFormName: TWideStringField
      FieldName = 'FormName'
      Size = 100
    end
    object eqDicFormsNote: TWideMemoField
      FieldName = 'Note'
      BlobType = ftWideMemo
    end
    object eqDicFormsCreatedDate: TDateTimeField
      FieldName = 'CreatedDate'
    end
  end
  object eqDicProjects: TQueryUDB
    Connection = ConDic
    CursorType = ctStatic
    BeforeDelete = eqExcBeforeDelete
    OnDeleteError = eqExcPostError
    OnEditError = eqExcPostError
    OnPostError = eqExcPostError
    SQL.Strings = (
      'SELECT * FROM Projects'
      'WHERE 1=1'
      'ORDER BY ProjectID')
    Left = 112
    Top = 128
    object eqDicProjectsProjectID: TAutoIncField
      FieldName = 'ProjectID'
    end
    object eqDicProjectsProjectName: TWideStringField
      FieldName = 'ProjectName'
      Size = 100
    end
    object eqDicProjectsNote: TWideMemoField
      FieldName = 'Note'
      BlobType = ftWideMemo
    end
    object eqDicProjectsCreatedDate: TDateTimeField
      FieldName = 'CreatedDate'
    end
  end
  object qUsage: TQueryUDB
    Connection = ConDic
    CursorType = ctStatic
    LockType = ltReadOnly
    SQL.Strings = (
      'SELECT * FROM qTexts_UsageCount'
      'WHERE 1=1'
      'ORDER BY TextID')
    Left = 200
    Top = 128
    object qUsageID: TIntegerField
      FieldName = 'ID'
    end
    object qUsageProjectName: TWideStringField
      FieldName = 'ProjectName'
      DisplayLabel = 'Project'
      Size = 100
    end
    object qUsageFormName: TWideStringField
      FieldName = 'FormName'
      DisplayLabel = 'Form'
      Size = 100
    end
    object qUsageComponentName: TWideStringField
      FieldName = 'ComponentName'
      DisplayLabel = 'Component'
      Size = 255
    end
    object qUsagePropertyName: TWideStringField
      FieldName = 'PropertyName'
      DisplayLabel = 'Property'
      Size = 255
    end
    object qUsageTextID: TIntegerField
      FieldName = 'TextID'
      DisplayLabel = 'Text ID'
    end
    object qUsageLang: TWideStringField
      FieldName = 'Lang'
      DisplayLabel = 'Language'
      Size = 10
    end
    object qUsageTextValue: TWideMemoField
      FieldName = 'TextValue'
      DisplayLabel = 'Text'
      BlobType = ftWideMemo
    end
    object qUsageUsageCount: TIntegerField
      FieldName = 'UsageCount'
      DisplayLabel = 'Usage count'
    end
  end
  object dsDicTbl: TDataSource
    DataSet = qDicTbl
    Left = 288
    Top = 128
  end
  object dsExc: TDataSource
    DataSet = eqExc
    Left = 376
    Top = 128
  end
  object dsTrans: TDataSource
    DataSet = qDicTrans
    Left = 464
    Top = 128
  end
  object dsList: TDataSource
    DataSet = qList
    Left = 24
    Top = 184
  end
  object dsUsage: TDataSource
    DataSet = qUsage
    Left = 112
    Top = 184
  end
end
