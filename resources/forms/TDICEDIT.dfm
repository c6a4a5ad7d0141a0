object DicEdit: TDicEdit
  Left = 0
  Top = 0
  Caption = 'Dictionary'
  ClientHeight = 451
  ClientWidth = 692
  Color = clBtnFace
  Constraints.MinHeight = 400
  Constraints.MinWidth = 708
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  Position = poMainFormCenter
  ShowHint = True
  OnCloseQuery = FormCloseQuery
  PixelsPerInch = 96
  TextHeight = 13
  object gbBottom: TvGroupBox
    CaptionHeight = 0
    AutoResizeChild.AutoResizeActive = True
    AutoResizeChild.ChildCompsPos.Strings = ('btPrev=0;1;1;0;0;0;' 'btNext=0;1;1;0;0;0;' 'btPost=0;1;1;0;0;0;' 'btCancel=0;1;1;0;0;0;' 'btDuplic=0;1;1;0;0;0;' 'btDelete=0;1;1;0;0;0;' 'btClose=R;1;1;0;0;0;')
    Left = 0
    Top = 405
    Width = 692
    Height = 46
    Align = alBottom
    TabOrder = 2
    object btPrev: TvDBMoveButton
      DataSource = dsDic
      ButtonType = btEnaIfBrowse
      Left = 8
      Top = 10
      Width = 80
      Height = 25
      Caption = 'Previous'
      TabOrder = 0
      OnClick = btPrevClick
    end
    object btNext: TvDBMoveButton
      DataSource = dsDic
      ButtonType = btEnaIfBrowse
      Left = 92
      Top = 10
      Width = 80
      Height = 25
      Caption = 'Next'
      TabOrder = 1
      OnClick = btNextClick
    end
    object btPost: TvDBMoveButton
      DataSource = dsDic
      Left = 176
      Top = 10
      Width = 80
      Height = 25
      Caption = 'Save'
      TabOrder = 2
    end
    object btCancel: TvDBMoveButton
      DataSource = dsDic
      Left = 260
      Top = 10
      Width = 80
      Height = 25
      Caption = 'Cancel'
      TabOrder = 3
    end
    object btDuplic: TvDBMoveButton
      DataSource = dsDic
      Left = 344
      Top = 10
      Width = 80
      Height = 25
      Caption = 'Duplicate'
      TabOrder = 4
      OnClick = btDuplicClick
    end
    object btDelete: TvDBMoveButton
      DataSource = dsDic
      Left = 428
      Top = 10
      Width = 80
      Height = 25
      Caption = 'Delete'
      TabOrder = 5
    end
    object btClose: TvDBMoveButton
      DataSource = dsDic
      ButtonType = btEnaIfBrowse
      Left = 604
      Top = 10
      Width = 80
      Height = 25
      Anchors = [akTop, akRight]
      Cancel = True
      Caption = 'Close'
      ModalResult = 2
      TabOrder = 6
    end
  end
  object mTextValue: TvDBMemoEx
    DataSource = dsDic
    DataField = 'TextValue'
    Left = 0
    Top = 315
    Width = 692
    Height = 90
    Align = alBottom
    ScrollBars = ssVertical
    TabOrder = 1
    OnKeyDown = mTextValueKeyDown
  end
  object Splitter1: TSplitter
    Left = 0
    Top = 311
    Width = 692
    Height = 4
    Cursor = crVSplit
    Align = alBottom
  end
  object grDic: TvDBGrid_MS
    OptionsEx2.Editors.Memo = obtContent
    Left = 0
    Top = 0
    Width = 692
    Height = 311
    Align = alClient
    DataSource = dsDic
    Options = [dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit]
    UseMultiSelect = True
    TabOrder = 0
    Columns = <
      item
        FieldName = 'TextID'
        Width = 50
      end
      item
        FieldName = 'Lang'
        Width = 50
      end
      item
        FieldName = 'TextValue'
        Width = 260
      end
      item
        FieldName = 'ComponentName'
        Width = 100
      end
      item
        FieldName = 'PropertyName'
        Width = 100
      end
      item
        FieldName = 'AlwaysUse'
        Width = 60
      end
      item
        FieldName = 'NotUse'
        Width = 60
      end
      item
        FieldName = 'ID'
        Visible = False
        Width = 40
      end
      item
        FieldName = 'FormID'
        Visible = False
        Width = 40
      end>
  end
  object qDic: TQueryUDB
    Connection = DMData.ConDic
    CursorType = ctStatic
    AfterInsert = qDicAfterInsert
    BeforeDelete = qDicBeforeDelete
    OnDeleteError = qDicPostError
    OnEditError = qDicPostError
    OnPostError = qDicPostError
    SQL.Strings = (
      'SELECT * FROM Texts'
      'WHERE 1=0'
      'ORDER BY Lang')
    Left = 40
    Top = 64
    object qDicID: TAutoIncField
      FieldName = 'ID'
    end
    object qDicFormID: TIntegerField
      FieldName = 'FormID'
      DisplayLabel = 'Form ID'
      Tag = 1
    end
    object qDicTextID: TIntegerField
      FieldName = 'TextID'
      DisplayLabel = 'Text ID'
      Tag = 1
    end
    object qDicLang: TWideStringField
      FieldName = 'Lang'
      DisplayLabel = 'Language'
      Size = 10
      Tag = 1
    end
    object qDicTextValue: TWideMemoField
      FieldName = 'TextValue'
      DisplayLabel = 'Text'
      BlobType = ftWideMemo
      Tag = 1
    end
    object qDicComponentName: TWideStringField
      FieldName = 'ComponentName'
      DisplayLabel = 'Component'
      Size = 100
      Tag = 1
    end
    object qDicPropertyName: TWideStringField
      FieldName = 'PropertyName'
      DisplayLabel = 'Property'
      Size = 100
      Tag = 1
    end
    object qDicAlwaysUse: TBooleanField
      FieldName = 'AlwaysUse'
      DisplayLabel = 'Always use'
      Tag = 1
    end
    object qDicNotUse: TBooleanField
      FieldName = 'NotUse'
      DisplayLabel = 'Do not use'
      Tag = 1
    end
  end
  object dsDic: TDataSource
    DataSet = qDic
    Left = 96
    Top = 64
  end
  object PropSaveMain1: TPropSaveMain
    CtrlPosition.Components.Strings = (
      'mTextValue')
    Left = 152
    Top = 64
  end
  object vDBGridsPropSave1: TvDBGridsPropSave
    Components.Strings = (
      'grDic')
    PropSaveMain = PropSaveMain1
    Left = 180
    Top = 64
  end
end
