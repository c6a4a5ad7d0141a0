object Translation: TTranslation
  Left = 0
  Top = 0
  Caption = 'Text Translation'
  ClientHeight = 476
  ClientWidth = 770
  Color = clBtnFace
  Constraints.MinHeight = 440
  Constraints.MinWidth = 680
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  Position = poMainFormCenter
  ShowHint = True
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object gbTop: TvGroupBox
    CaptionHeight = 0
    AutoResizeChild.AutoResizeActive = True
    AutoResizeChild.ChildCompsPos.Strings = ('vDBRecView1=0;1;1;0;0;0;' 'vDBRecView2=E;1;1;0;0;0;' 'grDic=E;1;1;136;0;0;' 'btShowDic=R;1;1;0;0;0;' 'btUseSelected=R;1;1;0;0;0;')
    Left = 0
    Top = 0
    Width = 770
    Height = 212
    Align = alTop
    TabOrder = 0
    object Label1: TLabel
      Left = 8
      Top = 12
      Width = 87
      Height = 13
      Caption = 'Resource details:'
    end
    object Label2: TLabel
      Left = 8
      Top = 114
      Width = 147
      Height = 13
      Caption = 'Existing values in dictionary:'
    end
    object vDBRecView1: TvDBRecView
      Left = 8
      Top = 28
      Width = 362
      Height = 80
      DataSource = DMData.dsList
      DefaultColWidth = 100
      Fields.Strings = (
        'FormName'
        'ComponentName'
        'ComponentType'
        'PropertyName')
      TabOrder = 0
    end
    object vDBRecView2: TvDBRecView
      Left = 376
      Top = 28
      Width = 386
      Height = 80
      Anchors = [akLeft, akTop, akRight]
      DataSource = DMData.dsList
      DefaultColWidth = 100
      Fields.Strings = (
        'ValueOriginal'
        'ValueTranslated'
        'AsMemo')
      TabOrder = 1
    end
    object grDic: TvDBGrid
      OptionsEx2.FixedCell.TitleBtn = False
      OptionsEx2.FixedCell.TitlePopup = False
      OptionsEx2.Editors.Memo = obtContent
      Left = 8
      Top = 130
      Width = 618
      Height = 74
      Anchors = [akLeft, akTop, akRight]
      DataSource = DMData.dsTrans
      Options = [dgTitles, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection]
      ReadOnly = True
      TabOrder = 2
      OnDblClick = btUseSelectedClick
      Columns = <
        item
          FieldName = 'AlwaysUse'
          Width = 60
        end
        item
          FieldName = 'Lang'
          Width = 36
        end
        item
          FieldName = 'FormName'
          Width = 80
        end
        item
          FieldName = 'ComponentName'
          Width = 90
        end
        item
          FieldName = 'PropertyName'
          Width = 80
        end
        item
          FieldName = 'TextValue'
          Width = 220
        end>
    end
    object btShowDic: TvDBMoveButton
      DataSource = DMData.dsTrans
      ButtonType = btEnaIfNotEmpty
      Left = 634
      Top = 130
      Width = 128
      Height = 25
      Anchors = [akTop, akRight]
      Caption = 'Show dictionary'
      TabOrder = 3
      OnClick = btShowDicClick
    end
    object btUseSelected: TvDBMoveButton
      DataSource = DMData.dsTrans
      ButtonType = btEnaIfNotEmpty
      Left = 634
      Top = 162
      Width = 128
      Height = 25
      Anchors = [akTop, akRight]
      Caption = 'Use selected'
      TabOrder = 4
      OnClick = btUseSelectedClick
    end
  end
  object gbBottom: TvGroupBox
    CaptionHeight = 0
    AutoResizeChild.AutoResizeActive = True
    AutoResizeChild.ChildCompsPos.Strings = ('btPostAllNext=0;1;1;0;0;0;' 'btPostAll=0;1;1;0;0;0;' 'btSaveOnly=0;1;1;0;0;0;' 'btIgnore=0;1;1;0;0;0;' 'btPrev=R;1;1;104;0;0;' 'btNext=R;1;1;104;0;0;' 'btClose=R;1;1;0;0;0;')
    Left = 0
    Top = 376
    Width = 770
    Height = 100
    Align = alBottom
    TabOrder = 2
    object Label3: TLabel
      Left = 8
      Top = 12
      Width = 196
      Height = 13
      Caption = 'Save translation and update dictionary:'
    end
    object Label4: TLabel
      Left = 296
      Top = 12
      Width = 133
      Height = 13
      Caption = 'Without dictionary update:'
    end
    object btPostAllNext: TvDBMoveButton
      DataSource = DMData.dsList
      ButtonType = btEnaIfNotEmpty
      Left = 8
      Top = 28
      Width = 136
      Height = 25
      Action = actSaveAllNext
      TabOrder = 0
    end
    object btPostAll: TvDBMoveButton
      DataSource = DMData.dsList
      ButtonType = btEnaIfNotEmpty
      Left = 148
      Top = 28
      Width = 136
      Height = 25
      Action = actSaveAll
      Caption = 'Save to dictionary'
      TabOrder = 1
    end
    object btSaveOnly: TvDBMoveButton
      DataSource = DMData.dsList
      ButtonType = btEnaIfNotEmpty
      Left = 296
      Top = 28
      Width = 100
      Height = 25
      Action = actSave
      TabOrder = 2
    end
    object btIgnore: TvDBMoveButton
      DataSource = DMData.dsList
      ButtonType = btEnaIfNotEmpty
      Left = 400
      Top = 28
      Width = 100
      Height = 25
      Action = actIgnore
      TabOrder = 3
    end
    object chException: TvDBCheckBox
      DataSource = dsData
      DataField = 'Exception'
      Left = 8
      Top = 68
      Width = 100
      Height = 17
      Caption = 'Exception'
      TabOrder = 4
    end
    object chIgnore: TvDBCheckBox
      DataSource = dsData
      DataField = 'Ignore'
      Left = 112
      Top = 68
      Width = 100
      Height = 17
      Caption = 'Ignore'
      TabOrder = 5
    end
    object chTranslated: TvDBCheckBox
      DataSource = dsData
      DataField = 'Translated'
      Left = 216
      Top = 68
      Width = 100
      Height = 17
      Caption = 'Translated'
      TabOrder = 6
    end
    object btPrev: TvDBMoveButton
      DataSource = DMData.dsList
      ButtonType = btEnaIfBrowse
      Left = 558
      Top = 28
      Width = 100
      Height = 25
      Anchors = [akTop, akRight]
      Action = avtPrev
      TabOrder = 7
    end
    object btNext: TvDBMoveButton
      DataSource = DMData.dsList
      ButtonType = btEnaIfBrowse
      Left = 558
      Top = 60
      Width = 100
      Height = 25
      Anchors = [akTop, akRight]
      Action = actNext
      TabOrder = 8
    end
    object btClose: TvDBMoveButton
      DataSource = DMData.dsList
      ButtonType = btEnaIfBrowse
      Left = 682
      Top = 28
      Width = 80
      Height = 25
      Anchors = [akTop, akRight]
      Cancel = True
      Caption = 'Close'
      ModalResult = 2
      TabOrder = 9
      OnClick = btCloseClick
    end
  end
  object gbTrans: TvGroupBox
    CaptionHeight = 0
    AutoResizeChild.AutoResizeActive = True
    AutoResizeChild.ChildCompsPos.Strings = ('mOrig=C;1;2;0;E;28;' 'mTrans=C;2;2;0;E;28;' 'lblOrig=C;1;2;80;0;0;' 'lblTrans=C;2;2;80;0;0;' 'btUseOrig=0;1;1;0;B;0;' 'btOnlineTrans=0;1;1;0;B;0;' 'lblSetup=0;1;1;0;B;6;' 'btPaste=R;1;1;0;B;0;')
    Left = 0
    Top = 206
    Width = 770
    Height = 164
    Align = alClient
    TabOrder = 1
    object lblOrig: TLabel
      Left = 8
      Top = 12
      Width = 96
      Height = 13
      Hint = 'Value to translate:'
      Caption = 'Value to translate:'
    end
    object lblTrans: TLabel
      Left = 389
      Top = 12
      Width = 63
      Height = 13
      Hint = 'Translation:'
      Caption = 'Translation:'
    end
    object lblSetup: TvURLLabel
      Left = 260
      Top = 138
      Width = 28
      Height = 13
      Anchors = [akLeft, akBottom]
      Caption = 'Setup'
      OnClick = lblSetupClick
    end
    object mOrig: TvMemoEx
      Left = 8
      Top = 28
      Width = 373
      Height = 100
      Anchors = [akLeft, akTop, akBottom]
      ReadOnly = True
      ScrollBars = ssVertical
      TabOrder = 0
      WordWrap = False
    end
    object mTrans: TvMemoEx
      Left = 389
      Top = 28
      Width = 373
      Height = 100
      Anchors = [akLeft, akTop, akRight, akBottom]
      ScrollBars = ssVertical
      TabOrder = 1
      WordWrap = False
    end
    object btUseOrig: TvDBMoveButton
      DataSource = DMData.dsTrans
      ButtonType = btEnaIfBrowse
      Left = 8
      Top = 132
      Width = 120
      Height = 25
      Anchors = [akLeft, akBottom]
      Caption = 'Use original text'
      TabOrder = 2
      OnClick = btUseOrigClick
    end
    object btOnlineTrans: TvDBMoveButton
      DataSource = DMData.dsTrans
      ButtonType = btEnaIfBrowse
      Left = 132
      Top = 132
      Width = 120
      Height = 25
      Anchors = [akLeft, akBottom]
      Action = actOnlineTrans
      TabOrder = 3
    end
    object btPaste: TvDBMoveButton
      DataSource = DMData.dsTrans
      ButtonType = btEnaIfBrowse
      Left = 682
      Top = 132
      Width = 80
      Height = 25
      Anchors = [akRight, akBottom]
      Action = actPaste
      TabOrder = 4
    end
  end
  object eqData: TQueryUDB
    Connection = DMData.ConPrj
    CursorType = ctStatic
    SQL.Strings = (
      'SELECT * FROM Data'
      'WHERE 1=0')
    Left = 40
    Top = 224
    object eqDataID: TAutoIncField
      FieldName = 'ID'
    end
    object eqDataFormID: TIntegerField
      FieldName = 'FormID'
    end
    object eqDataComponentName: TWideStringField
      FieldName = 'ComponentName'
      Size = 100
    end
    object eqDataComponentType: TWideStringField
      FieldName = 'ComponentType'
      Size = 100
    end
    object eqDataPropertyName: TWideStringField
      FieldName = 'PropertyName'
      Size = 100
    end
    object eqDataValueOriginal: TWideMemoField
      FieldName = 'ValueOriginal'
      BlobType = ftWideMemo
    end
    object eqDataAsMemo: TBooleanField
      FieldName = 'AsMemo'
    end
    object eqDataValueTranslated: TWideMemoField
      FieldName = 'ValueTranslated'
      BlobType = ftWideMemo
    end
    object eqDataLengthRatioProc: TIntegerField
      FieldName = 'LengthRatioProc'
    end
    object eqDataTranslated: TBooleanField
      FieldName = 'Translated'
    end
    object eqDataException: TBooleanField
      FieldName = 'Exception'
    end
    object eqDataIgnore: TBooleanField
      FieldName = 'Ignore'
    end
  end
  object dsData: TDataSource
    AutoEdit = False
    DataSet = eqData
    Left = 96
    Top = 224
  end
  object PropSaveMain1: TPropSaveMain
    Left = 152
    Top = 224
  end
  object vDBGridsPropSave1: TvDBGridsPropSave
    Components.Strings = (
      'grDic')
    PropSaveMain = PropSaveMain1
    Left = 180
    Top = 224
  end
  object ActionList1: TActionList
    Left = 208
    Top = 224
    object actSaveAllNext: TAction
      ActionList = ActionList1
      Caption = 'Save and show next'
      Hint = 'Save translation, update dictionary and show next record'
      ShortCut = 16471
      OnExecute = actSaveAllNextExecute
    end
    object actSaveAll: TAction
      ActionList = ActionList1
      Caption = 'Save'
      Hint = 'Save translation and update dictionary'
      ShortCut = 16467
      OnExecute = actSaveAllExecute
    end
    object actSave: TAction
      ActionList = ActionList1
      Caption = 'Save'
      Hint = 'Save translation'
      OnExecute = actSaveExecute
    end
    object actIgnore: TAction
      ActionList = ActionList1
      Caption = 'Ignore'
      Hint = 'Mark text as Ignored'
      ShortCut = 16457
      OnExecute = actIgnoreExecute
    end
    object avtPrev: TAction
      ActionList = ActionList1
      Caption = 'Previous'
      Hint = 'Move to previous item'
      ShortCut = 16450
      OnExecute = avtPrevExecute
    end
    object actNext: TAction
      ActionList = ActionList1
      Caption = 'Next'
      Hint = 'Move to next item'
      ShortCut = 16462
      OnExecute = actNextExecute
    end
    object actOnlineTrans: TAction
      ActionList = ActionList1
      Caption = 'Online translator'
      Hint = 'Open online translation of original text'
      ShortCut = 16463
      OnExecute = actOnlineTransExecute
    end
    object actPaste: TAction
      ActionList = ActionList1
      Caption = 'Paste'
      Hint = 'Paste text from clipboard'
      ShortCut = 16470
      OnExecute = actPasteExecute
    end
  end
end
