object Main: TMain
  Left = 0
  Top = 0
  Caption = 'DFM Polyglade'
  ClientHeight = 510
  ClientWidth = 804
  Color = clBtnFace
  Constraints.MinHeight = 500
  Constraints.MinWidth = 820
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  Position = poScreenCenter
  ShowHint = True
  OnActivate = FormActivate
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  PixelsPerInch = 96
  TextHeight = 13
  object gbBottom: TvGroupBox
    CaptionHeight = 0
    FrameType = ftNone
    Left = 0
    Top = 490
    Width = 804
    Height = 20
    Align = alBottom
    object gbStatus: TvGroupBox
      CaptionHeight = 0
      FrameType = ftSingleLine
      FrameColor = clBtnShadow
      CaptionAlignment = taLeftJustify
      CaptionFontColor = clWindowText
      Left = 0
      Top = 0
      Width = 724
      Height = 20
      Align = alClient
    end
    object gbStatus2: TvGroupBox
      CaptionHeight = 0
      FrameType = ftSingleLine
      FrameColor = clBtnShadow
      ShowSizeGrip = True
      Left = 724
      Top = 0
      Width = 80
      Height = 20
      Align = alRight
      object lblHelp: TvURLLabel
        Left = 12
        Top = 3
        Width = 24
        Height = 13
        Caption = 'Help'
        OnClick = lblHelpClick
      end
    end
  end
  object gbMsg: TvGroupBox
    MinMaxBtnType = mmbRound
    Left = 0
    Top = 402
    Width = 804
    Height = 88
    Align = alBottom
    Caption = 'Messages:'
    object mRes: TvMemoEx
      Left = 2
      Top = 15
      Width = 800
      Height = 71
      Align = alClient
      ReadOnly = True
      ScrollBars = ssVertical
    end
  end
  object pc: TvPageControlEx
    Left = 0
    Top = 0
    Width = 804
    Height = 402
    ActivePage = tsPrj
    Align = alClient
    Images = Img
    TabHeight = 22
    TabWidth = 110
    OnChange = pcChange
    object tsPrj: TTabSheet
      Caption = 'Select project'
      object vGroupBox3: TvGroupBox
        Left = 496
        Top = 0
        Width = 300
        Height = 370
        Align = alRight
        Caption = 'DFM Files'
        object lblCheckDFM: TvHTMLLabel
          Left = 2
          Top = 15
          Width = 296
          Height = 18
          Align = alTop
          Caption = 'Check <A NAME=All>all</A> / <A NAME=None>none</A>'
          OnAnchorClick = lblCheckDFMAnchorClick
        end
        object lblShowDFM: TvHTMLLabel
          Left = 2
          Top = 332
          Width = 296
          Height = 36
          Align = alBottom
          Caption = 'Show <A NAME=Tree>structure</A>, <A NAME=Trans>translation</A> or <A NAME=Load>Load and translate</A> selected DFM'
          WordWrap = True
          OnAnchorClick = lblShowDFMAnchorClick
        end
        object lbDFMFiles: TvCheckListBox
          Left = 2
          Top = 33
          Width = 296
          Height = 299
          Align = alClient
          TabOrder = 0
          OnDblClick = lbDFMFilesDblClick
        end
        object lbPASFiles: TListBox
          Left = 8
          Top = 60
          Width = 100
          Height = 40
          TabOrder = 1
          Visible = False
        end
      end
      object vGroupBox1: TvGroupBox
        CaptionHeight = 0
        Left = 0
        Top = 0
        Width = 496
        Height = 146
        Align = alTop
        object Label1: TLabel
          Left = 8
          Top = 19
          Width = 42
          Height = 13
          Caption = 'Project:'
        end
        object ePrj: TEdit
          Left = 80
          Top = 16
          Width = 400
          Height = 21
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'Tahoma'
          Font.Style = [fsBold]
          ParentFont = False
          ReadOnly = True
          TabOrder = 0
        end
        object Label2: TLabel
          Left = 8
          Top = 49
          Width = 52
          Height = 13
          Caption = 'Language:'
        end
        object Label3: TLabel
          Left = 80
          Top = 49
          Width = 44
          Height = 13
          Caption = 'Original:'
        end
        object cbLangOrig_nostore: TComboBox
          Left = 130
          Top = 46
          Width = 100
          Height = 21
          DropDownCount = 16
          TabOrder = 1
          OnChange = cbLangOrig_nostoreChange
        end
        object Label4: TLabel
          Left = 246
          Top = 49
          Width = 60
          Height = 13
          Caption = 'Destination:'
        end
        object cbLangDest_nostore: TComboBox
          Left = 324
          Top = 46
          Width = 100
          Height = 21
          DropDownCount = 16
          TabOrder = 2
        end
        object lblCodePage: TLabel
          Left = 8
          Top = 79
          Width = 58
          Height = 13
          Caption = 'Code page:'
        end
        object cbCodePage: TComboBox
          Left = 80
          Top = 76
          Width = 336
          Height = 21
          Hint = 'The code page of DFM files not saved as Unicode'
          Style = csDropDownList
          DropDownCount = 16
          TabOrder = 3
          OnChange = cbCodePageChange
        end
        object btAddPrj: TButton
          Left = 8
          Top = 110
          Width = 140
          Height = 25
          Caption = 'Add new project'
          TabOrder = 4
          OnClick = btAddPrjClick
        end
        object btOpenPrj: TButton
          Left = 156
          Top = 110
          Width = 140
          Height = 25
          Caption = 'Reopen selected'
          TabOrder = 5
          OnClick = btOpenPrjClick
        end
        object btLoadTrans: TButton
          Left = 304
          Top = 110
          Width = 176
          Height = 25
          Caption = 'Load and Translate all'
          TabOrder = 6
          OnClick = btLoadTransClick
        end
      end
      object gbProjects: TvGroupBox
        EnableDropFile = True
        OnDropFiles = gbProjectsDropFiles
        Left = 0
        Top = 146
        Width = 496
        Height = 224
        Align = alClient
        Caption = 'Open Project'
        object vHTMLLabel3: TvHTMLLabel
          Left = 2
          Top = 204
          Width = 492
          Height = 18
          Align = alBottom
          Caption = '<A NAME=Del>Remove</A> selected project, <A NAME=Sort>Sort</A> projects'
          OnAnchorClick = vHTMLLabel3AnchorClick
        end
        object lbProjects: TListBox
          Left = 2
          Top = 15
          Width = 492
          Height = 189
          Align = alClient
          DragMode = dmAutomatic
          TabOrder = 0
          OnDblClick = lbProjectsDblClick
          OnDragOver = lbProjectsDragOver
        end
      end
    end
    object tsDFM: TTabSheet
      Caption = 'DFM content'
      TabVisible = False
      object lDFM: TLabel
        Left = 0
        Top = 0
        Width = 796
        Height = 13
        Align = alTop
        Caption = 'lDFM'
      end
      object tv: TTreeView
        Left = 0
        Top = 13
        Width = 796
        Height = 357
        Align = alClient
        ReadOnly = True
        TabOrder = 0
      end
    end
    object tsPAS: TTabSheet
      Caption = 'Source code'
      TabVisible = False
    end
    object tsTranslation: TTabSheet
      Caption = 'Translation'
      object tcList: TvTabControlEx
        Left = 0
        Top = 0
        Width = 796
        Height = 30
        Align = alTop
        TabHeight = 22
        TabWidth = 120
        TabOrder = 0
        Tabs.Strings = (
          'Texts to translate'
          'Translated texts'
          'Ignored texts'
          'Excepted texts'
          'All texts')
        OnChange = tcListChange
        OnResize = tcListResize
        object lblFormList: TLabel
          Left = 614
          Top = 6
          Width = 28
          Height = 13
          Caption = 'Filter:'
        end
        object cbFormList: TComboBox
          Left = 648
          Top = 3
          Width = 140
          Height = 21
          Style = csDropDownList
          DropDownCount = 21
          TabOrder = 0
          OnChange = tcListChange
        end
      end
      object pnTransTop: TPanel
        Left = 0
        Top = 30
        Width = 796
        Height = 28
        Align = alTop
        BevelOuter = bvNone
        TabOrder = 1
        inline vDBToolBar3: TvDBToolBar
          Left = 0
          Top = 0
          Width = 430
          Height = 28
          Align = alLeft
          TabOrder = 0
        end
        object lblRecCount: TLabel
          Left = 440
          Top = 8
          Width = 50
          Height = 13
          Caption = '0 records'
        end
      end
      object gbTransBottom: TvGroupBox
        CaptionHeight = 0
        AutoResizeChild.AutoResizeActive = True
        AutoResizeChild.ChildCompsPos.Strings = ('btRetranslate=0;1;1;0;0;0;' 'btTranslateItem=0;1;1;0;0;0;' 'btRetranslateAll=0;1;1;0;0;0;' 'btAddToExceptions=R;1;1;0;0;0;' 'lblAddToDic=R;1;1;184;0;0;')
        Left = 0
        Top = 326
        Width = 796
        Height = 44
        Align = alBottom
        TabOrder = 3
        object btRetranslate: TButton
          Left = 8
          Top = 12
          Width = 120
          Height = 25
          Caption = 'Translate missing'
          TabOrder = 0
          OnClick = btRetranslateClick
        end
        object btTranslateItem: TButton
          Left = 132
          Top = 12
          Width = 120
          Height = 25
          Caption = 'Translate text'
          TabOrder = 1
          OnClick = btTranslateItemClick
        end
        object btRetranslateAll: TButton
          Left = 256
          Top = 12
          Width = 120
          Height = 25
          Caption = 'Retranslate all'
          TabOrder = 2
          OnClick = btRetranslateClick
        end
        object btAddToExceptions: TButton
          Left = 476
          Top = 12
          Width = 170
          Height = 25
          Caption = 'Add selection to Exceptions'
          TabOrder = 3
          OnClick = btAddToExceptionsClick
        end
        object lblAddToDic: TvHTMLLabel
          Left = 652
          Top = 8
          Width = 140
          Height = 30
          Caption = '<A NAME=Add>Add</A> all untranslated<BR>items to dictionary'
          OnAnchorClick = lblAddToDicAnchorClick
        end
      end
      object grTranslation: TvDBGrid_MS
        PropSaveFile = PSFile
        OnChangeSortEx = grDictionaryChangeSortEx
        OnRefreshData = grTranslationRefreshData
        OptionsEx2.Editors.Memo = obtContent
        Left = 0
        Top = 58
        Width = 796
        Height = 268
        Align = alClient
        PopupMenu = vDBAction.pmDBAction
        Tag = 129
        ReadOnly = True
        TabOrder = 2
        OnDblClick = btTranslateItemClick
        Options = [dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit]
        UseMultiSelect = True
        Columns = <
          item
            FieldName = 'ID'
            Visible = False
          end
          item
            FieldName = 'FormID'
            Visible = False
          end
          item
            FieldName = 'FormName'
            Width = 90
          end
          item
            FieldName = 'ComponentName'
            Width = 100
          end
          item
            FieldName = 'ComponentType'
            Width = 90
          end
          item
            FieldName = 'PropertyName'
            Width = 80
          end
          item
            FieldName = 'AsMemo'
            Width = 40
          end
          item
            FieldName = 'ValueOriginal'
            Width = 180
          end
          item
            FieldName = 'ValueTranslated'
            Width = 180
          end
          item
            FieldName = 'LengthRatioProc'
            Width = 50
          end
          item
            FieldName = 'Translated'
            Width = 40
          end
          item
            FieldName = 'Exception'
            Width = 40
          end
          item
            FieldName = 'Ignore'
            Width = 40
          end>
      end
    end
    object TabSheet4: TTabSheet
      Caption = 'Final'
      object gbFinal: TvGroupBox
        CaptionHeight = 0
        AutoResizeChild.AutoResizeActive = True
        AutoResizeChild.AutoSetTabOrder = False
        AutoResizeChild.ChildCompsPos.Strings = ('lInfo1=C;1;1;0;0;0' 'btSaveDFM=L;1;1;0;0;0;' 'mSaveInfo=E;1;1;0;E;0;')
        Left = 0
        Top = 0
        Width = 796
        Height = 370
        Align = alClient
        object lInfo1: TvHTMLLabel
          Left = 8
          Top = 16
          Width = 780
          Height = 30
          Caption = 'Localized DFM files will be saved as <B>DFM_lang</B> file to defined subdirectory of active project.<BR>Then can be used instead of original DFM files.'
        end
        object Label5: TLabel
          Left = 204
          Top = 59
          Width = 70
          Height = 13
          Caption = 'Subdirectory:'
        end
        object eDFMSubDir: TEdit
          Left = 280
          Top = 56
          Width = 200
          Height = 21
          TabOrder = 0
        end
        object btSaveDFM: TButton
          Left = 296
          Top = 54
          Width = 180
          Height = 25
          Caption = 'Save localized DFM files'
          TabOrder = 1
          OnClick = btSaveDFMClick
        end
        object mSaveInfo: TMemo
          Left = 8
          Top = 88
          Width = 780
          Height = 274
          ReadOnly = True
          ScrollBars = ssVertical
          TabOrder = 2
        end
      end
    end
    object tsDictionary: TTabSheet
      Caption = 'Dictionary'
      inline vDBToolBar1: TvDBToolBar
        Left = 0
        Top = 0
        Width = 796
        Height = 28
        Align = alTop
        TabOrder = 0
      end
      object gbDicBottom: TvGroupBox
        CaptionHeight = 0
        Left = 0
        Top = 326
        Width = 796
        Height = 44
        Align = alBottom
        TabOrder = 2
        object btEditDic: TvDBMoveButton
          ButtonType = btEnaIfNotEmpty
          Left = 8
          Top = 12
          Width = 100
          Height = 25
          Caption = 'Edit text'
          TabOrder = 0
          OnClick = btEditDicClick
        end
        object btDelDicFiltered: TvDBMoveButton
          ButtonType = btEnaIfNotEmpty
          Left = 112
          Top = 12
          Width = 100
          Height = 25
          Caption = 'Delete filtered'
          TabOrder = 1
          OnClick = btDelDicFilteredClick
        end
        object btExport: TButton
          Left = 300
          Top = 12
          Width = 90
          Height = 25
          Caption = 'Export'
          TabOrder = 2
          OnClick = btExportClick
        end
        object btImport: TButton
          Left = 394
          Top = 12
          Width = 90
          Height = 25
          Caption = 'Import'
          TabOrder = 3
          OnClick = btImportClick
        end
        object btClearDic: TButton
          Left = 500
          Top = 12
          Width = 100
          Height = 25
          Caption = 'Clean texts'
          TabOrder = 4
          OnClick = btClearDicClick
        end
      end
      object grDictionary: TvDBGrid_MS
        PropSaveFile = PSFile
        OnChangeSortEx = grDictionaryChangeSortEx
        OnRefreshData = grDictionaryRefreshData
        OptionsEx2.Editors.Memo = obtContent
        Left = 0
        Top = 28
        Width = 796
        Height = 298
        Align = alClient
        PopupMenu = vDBAction.pmDBAction
        Tag = 129
        ReadOnly = True
        TabOrder = 1
        OnDblClick = btEditDicClick
        Options = [dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit]
        UseMultiSelect = True
      end
    end
    object tsExceptions: TTabSheet
      Caption = 'Exceptions'
      inline vDBToolBar2: TvDBToolBar
        Left = 0
        Top = 0
        Width = 796
        Height = 28
        Align = alTop
        TabOrder = 0
      end
      object gbExcBottom: TvGroupBox
        CaptionHeight = 0
        AutoResizeChild.AutoResizeActive = True
        AutoResizeChild.ChildCompsPos.Strings = ('btExcPost=0;1;1;0;0;0;' 'btExcCancel=0;1;1;0;0;0;' 'btExcDuplic=0;1;1;0;0;0;' 'btExcDel=0;1;1;0;0;0;' 'btResetExc=R;1;1;0;0;0;')
        Left = 0
        Top = 326
        Width = 796
        Height = 44
        Align = alBottom
        TabOrder = 2
        object btExcPost: TvDBMoveButton
          ButtonType = btPost
          Left = 8
          Top = 12
          Width = 90
          Height = 25
          Caption = 'Save'
          TabOrder = 0
        end
        object btExcCancel: TvDBMoveButton
          ButtonType = btCancel
          Left = 102
          Top = 12
          Width = 90
          Height = 25
          Caption = 'Cancel'
          TabOrder = 1
        end
        object btExcDuplic: TvDBMoveButton
          ButtonType = btDuplic
          Left = 196
          Top = 12
          Width = 90
          Height = 25
          Caption = 'Duplicate'
          TabOrder = 2
          OnClick = btExcDuplicClick
        end
        object btExcDel: TvDBMoveButton
          ButtonType = btDelete
          Left = 290
          Top = 12
          Width = 90
          Height = 25
          Caption = 'Delete'
          TabOrder = 3
        end
        object btResetExc: TButton
          Left = 640
          Top = 12
          Width = 150
          Height = 25
          Caption = 'Reset all exceptions'
          TabOrder = 4
          OnClick = btResetExcClick
        end
      end
      object grExceptions: TvDBGrid_MS
        PropSaveFile = PSFile
        OnChangeSortEx = grDictionaryChangeSortEx
        OnRefreshData = grTranslationRefreshData
        OptionsEx2.Editors.Memo = obtContent
        Left = 0
        Top = 28
        Width = 796
        Height = 298
        Align = alClient
        PopupMenu = vDBAction.pmDBAction
        Tag = 128
        TabOrder = 1
        Options = [dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit]
        UseMultiSelect = True
        Columns = <
          item
            FieldName = 'FieldName'
            Title.Caption = 'ValueType'
            Width = 120
          end
          item
            FieldName = 'Value'
            Width = 300
          end
          item
            FieldName = 'Anywhere'
            Width = 60
          end>
      end
    end
    object tsUsage: TTabSheet
      Caption = 'Usage count'
      inline vDBToolBar4: TvDBToolBar
        Left = 0
        Top = 0
        Width = 796
        Height = 28
        Align = alTop
        TabOrder = 0
      end
      object gbUsageBottom: TvGroupBox
        CaptionHeight = 0
        Left = 0
        Top = 326
        Width = 796
        Height = 44
        Align = alBottom
        TabOrder = 2
        object btUsageDelete: TvDBMoveButton
          ButtonType = btEnaIfBrowse
          Left = 8
          Top = 12
          Width = 110
          Height = 25
          Caption = 'Delete filtered'
          TabOrder = 0
          OnClick = btUsageDeleteClick
        end
        object btUsageFilter: TvDBMoveButton
          ButtonType = btEnaIfBrowse
          Left = 122
          Top = 12
          Width = 110
          Height = 25
          Caption = 'Filter Not used'
          TabOrder = 1
          OnClick = btUsageFilterClick
        end
        object chResetUsage: TCheckBox
          Left = 300
          Top = 16
          Width = 200
          Height = 17
          Caption = 'Reset usage counter after start'
          Checked = True
          TabOrder = 2
        end
        object chUsageProc: TCheckBox
          Left = 520
          Top = 16
          Width = 200
          Height = 17
          Caption = 'Use dictionary usage counter'
          TabOrder = 3
          OnClick = chUsageProcClick
        end
      end
      object grUsage: TvDBGrid_MS
        PropSaveFile = PSFile
        OnChangeSortEx = grDictionaryChangeSortEx
        OnRefreshData = grTranslationRefreshData
        OnGetCellParams = grUsageGetCellParams
        OptionsEx2.Editors.Memo = obtContent
        Left = 0
        Top = 28
        Width = 796
        Height = 298
        Align = alClient
        PopupMenu = vDBAction.pmDBAction
        Tag = 128
        ReadOnly = True
        TabOrder = 1
        Options = [dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit]
        UseMultiSelect = True
        Columns = <
          item
            FieldName = 'ID'
            Width = 50
          end
          item
            FieldName = 'ProjectName'
            Width = 90
          end
          item
            FieldName = 'FormName'
            Width = 90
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
            FieldName = 'TextID'
            Width = 50
          end
          item
            FieldName = 'Lang'
            Width = 40
          end
          item
            FieldName = 'TextValue'
            Width = 200
          end
          item
            FieldName = 'UsageCount'
            Width = 60
          end>
      end
    end
  end
  object OpenDlg: TOpenDialog
    Filter = 'Delphi project|*.dpr; *.dpk|All files|*.*'
    Left = 40
    Top = 440
  end
  object PSFile: TPropSaveFile
    Left = 80
    Top = 440
  end
  object AppDir: TAppDirCfg
    CreateAllDir = True
    Left = 120
    Top = 440
  end
  object PSMain: TPropSaveMain
    PropSaveFile = PSFile
    StdCtrl.Components.Strings = (
      'lbProjects'
      'cbLangDest_nostore'
      'cbLangOrig_nostore'
      'chResetUsage'
      'chUsageProc'
      'eDFMSubDir')
    Left = 160
    Top = 440
  end
  object PSDic: TPropSaveMain
    FormSavePos = False
    PropSaveFile = PSFile
    PropSaveEvents = pseNone
    Left = 200
    Top = 440
  end
  object PSGrid: TvDBGridsPropSave
    Components.Strings = (
      'grExceptions'
      'grTranslation')
    PropSaveMain = PSMain
    EraseUnusedSection = False
    Left = 160
    Top = 480
  end
  object PSGridDic: TvDBGridsPropSave
    Components.Strings = (
      'grDictionary')
    PropSaveMain = PSDic
    EraseUnusedSection = False
    Left = 200
    Top = 480
  end
  object Img: TImageList
    Left = 240
    Top = 440
  end
end
