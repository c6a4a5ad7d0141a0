inherited vDBImportForm: TvDBImportForm
  BorderIcons = [biSystemMenu, biMaximize]
  BorderStyle = bsSizeable
  Caption = 'Import of records'
  ClientHeight = 561
  ClientWidth = 784
  Constraints.MinHeight = 510
  Constraints.MinWidth = 640
  OnActivate = FormActivate
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnResize = FormResize
  PixelsPerInch = 96
  TextHeight = 13
  inherited vDlgImgEna: TvImageListEx
    StoreToDFM = False
  end
  inherited vDlgImgDis: TvImageListEx
    StoreToDFM = False
  end
  object pBottom: TPanel
    Left = 0
    Top = 520
    Width = 784
    Height = 41
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 1
    object btSettings: TvHTMLLabel
      Left = 8
      Top = 14
      Width = 260
      Height = 13
      Caption = '<A NAME=Load>Load</A> import settings, <A NAME=Save>Save</A> import settings'
      Visible = False
      OnAnchorClick = btSettingsAnchorClick
    end
    object btPrev: TvButton
      Left = 452
      Top = 8
      Width = 100
      Height = 25
      Anchors = [akRight, akBottom]
      Caption = 'Previous'
      Enabled = False
      TabOrder = 0
      OnClick = btPrevClick
    end
    object btNext: TvButton
      Left = 560
      Top = 8
      Width = 100
      Height = 25
      Anchors = [akRight, akBottom]
      Caption = 'Next'
      TabOrder = 1
      OnClick = btNextClick
    end
    object btClose: TvButton
      Left = 676
      Top = 8
      Width = 100
      Height = 25
      Hint = 'Close form'
      Anchors = [akRight, akBottom]
      Cancel = True
      Caption = 'Close'
      TabOrder = 2
      OnClick = btCloseClick
    end
  end
  object pc: TPageControl
    Left = 0
    Top = 0
    Width = 784
    Height = 520
    ActivePage = ts0
    Align = alClient
    TabOrder = 0
    object ts0: TTabSheet
      Caption = 'Loading of data'
      object gbPage1: TvGroupBox
        Left = 4
        Top = 4
        Width = 768
        Height = 150
        Anchors = [akLeft, akTop, akRight]
        Caption = ' Loading of data '
        EnableDropFile = True
        TabOrder = 0
        OnDropFiles = gbPage1DropFiles
        object lblOpen1: TvHTMLLabel
          Left = 12
          Top = 20
          Width = 560
          Height = 13
          Caption = '<A NAME=Open>Select file</A> with data to import (XLS, CSV, TXT, DBF, MDB, or drag and drop to window).'
          OnAnchorClick = lFileSel1AnchorClick
        end
        object lblOpen2: TvHTMLLabel
          Left = 12
          Top = 38
          Width = 560
          Height = 13
          Caption = 'Create <A NAME=NewUdl>new connection</A> for other types of files or databases (e.g. SQL server)'
          OnAnchorClick = lFileSel2AnchorClick
        end
        object lblFile: TLabel
          Left = 12
          Top = 62
          Width = 60
          Height = 13
          Caption = 'Source file:'
        end
        object lFile: TLabel
          Left = 160
          Top = 62
          Width = 400
          Height = 13
          AutoSize = False
          Caption = '...'
        end
        object lblTable: TLabel
          Left = 12
          Top = 88
          Width = 60
          Height = 13
          Caption = 'Table name:'
        end
        object cbTable: TComboBox
          Left = 160
          Top = 84
          Width = 260
          Height = 21
          Style = csDropDownList
          DropDownCount = 16
          TabOrder = 0
          OnChange = cbTableChange
        end
        object lblSelectCmd: TLabel
          Left = 12
          Top = 118
          Width = 120
          Height = 13
          Caption = 'Query for data selection:'
        end
        object eSelectCmd: TEdit
          Left = 160
          Top = 114
          Width = 496
          Height = 21
          Anchors = [akLeft, akTop, akRight]
          TabOrder = 1
          OnChange = eSelectCmdChange
        end
        object lblLoadData: TvHTMLLabel
          Left = 670
          Top = 118
          Width = 60
          Height = 13
          Anchors = [akTop, akRight]
          Caption = '<A NAME=Load>Load data</A>'
          OnClick = lblLoadDataClick
        end
        object btSelFile: TvButton
          Left = 636
          Top = 16
          Width = 120
          Height = 25
          Anchors = [akTop, akRight]
          Caption = 'Select file'
          TabOrder = 2
          OnClick = btSelFileClick
        end
        object btNewCon: TvButton
          Left = 636
          Top = 46
          Width = 120
          Height = 25
          Anchors = [akTop, akRight]
          Caption = 'New connection'
          TabOrder = 3
          OnClick = btNewConClick
        end
      end
      object pcCon: TPageControl
        Left = 4
        Top = 160
        Width = 768
        Height = 326
        ActivePage = tsCon
        Anchors = [akLeft, akTop, akRight, akBottom]
        TabOrder = 1
        object tsCon: TTabSheet
          Caption = 'Connection log'
          object mConInfo: TMemo
            Left = 4
            Top = 4
            Width = 752
            Height = 260
            Anchors = [akLeft, akTop, akRight, akBottom]
            ReadOnly = True
            ScrollBars = ssBoth
            TabOrder = 0
          end
          object btConExp: TvButton
            Left = 636
            Top = 270
            Width = 120
            Height = 25
            Anchors = [akRight, akBottom]
            Caption = 'Save log'
            TabOrder = 1
            OnClick = btConExpClick
          end
        end
        object tsData: TTabSheet
          Caption = 'Data for import'
          object grImpData1: TvDBGrid
            Tag = 129
            Left = 4
            Top = 4
            Width = 752
            Height = 264
            Anchors = [akLeft, akTop, akRight, akBottom]
            DataSource = dsImp
            PopupMenu = pm
            ReadOnly = True
            TabOrder = 0
            OnDblClick = mnGridClick
            OnEnter = grImpData1Enter
          end
          object lblExpStructure: TvHTMLLabel
            Left = 4
            Top = 276
            Width = 560
            Height = 13
            Anchors = [akLeft, akBottom]
            Caption = '<A NAME=ExpStruct>Export</A> structure of the target table, <A NAME=ExpData>Export</A> structure and data of the target table'
            OnAnchorClick = lblExpStructureAnchorClick
          end
        end
      end
    end
    object ts1: TTabSheet
      Caption = 'Data selection and type of import'
      object pTop: TPanel
        Left = 0
        Top = 0
        Width = 776
        Height = 246
        Align = alTop
        BevelOuter = bvNone
        TabOrder = 0
        object lblTarget: TvHTMLLabel
          Left = 4
          Top = 4
          Width = 300
          Height = 13
          Caption = '<B>Target table:</B>'
        end
        object grData: TvDBGrid
          Tag = 129
          Left = 4
          Top = 20
          Width = 768
          Height = 222
          Anchors = [akLeft, akTop, akRight, akBottom]
          DataSource = dsData
          PopupMenu = pm
          ReadOnly = True
          TabOrder = 0
          OnDblClick = mnGridClick
          OnEnter = grImpData1Enter
        end
      end
      object pLower: TPanel
        Left = 0
        Top = 246
        Width = 776
        Height = 246
        Align = alClient
        BevelOuter = bvNone
        TabOrder = 1
        object lblFilter: TvHTMLLabel
          Left = 4
          Top = 4
          Width = 360
          Height = 13
          Caption = 'Table with data to import:      Filter: <A NAME=Set>set</A>, <A NAME=Reset>reset</A>'
          OnAnchorClick = lblFilterAnchorClick
        end
        object grImpData2: TvDBGrid
          Tag = 129
          Left = 4
          Top = 20
          Width = 300
          Height = 222
          Anchors = [akLeft, akTop, akBottom]
          DataSource = dsImp
          PopupMenu = pm
          ReadOnly = True
          TabOrder = 0
          OnDblClick = mnGridClick
          OnEnter = grImpData1Enter
        end
        object pcFields: TPageControl
          Left = 310
          Top = 2
          Width = 462
          Height = 240
          ActivePage = tsField1
          Anchors = [akLeft, akTop, akRight, akBottom]
          TabOrder = 1
          object tsField1: TTabSheet
            Caption = 'Fields to import'
            object lInfo1: TvHTMLLabel
              Left = 6
              Top = 2
              Width = 340
              Height = 28
              CaptionStrings.Strings = (
                '<B>Selection of fields to import:</B>'
                'Destination field:<TAB>Import from field:')
            end
            object sb1: TScrollBox
              Left = 0
              Top = 32
              Width = 454
              Height = 160
              Anchors = [akLeft, akTop, akRight, akBottom]
              TabOrder = 0
            end
            object btMoveItems: TvHTMLLabel
              Left = 6
              Top = 196
              Width = 300
              Height = 13
              Anchors = [akLeft, akBottom]
              Caption = '<A NAME=DelAll>Clear</A> all, Move items <A NAME=Down>down</A>, <A NAME=Up>up</A>'
              OnAnchorClick = btMoveItemsAnchorClick
            end
          end
          object tsField2: TTabSheet
            Caption = 'Type of import'
            object rgTyp: TRadioGroup
              Left = 4
              Top = 2
              Width = 444
              Height = 84
              Anchors = [akLeft, akTop, akRight]
              Caption = ' Type of import '
              Items.Strings = (
                'Add all records'
                'Update found records'
                'Update found records and add others'
                'Only add not found records')
              ItemIndex = 0
              TabOrder = 0
              OnClick = rgTypClick
            end
            object lInfo2: TvHTMLLabel
              Left = 6
              Top = 90
              Width = 340
              Height = 28
              CaptionStrings.Strings = (
                '<B>Fields to compare for updating:</B>'
                'Destination field:<TAB>Importing field:')
              Visible = False
            end
            object sb2: TScrollBox
              Left = 0
              Top = 120
              Width = 454
              Height = 92
              Anchors = [akLeft, akTop, akRight, akBottom]
              TabOrder = 1
              Visible = False
            end
          end
          object tsValues: TTabSheet
            Caption = 'Fixed field values'
            object lblVal: TLabel
              Left = 6
              Top = 4
              Width = 120
              Height = 13
              Caption = 'Field Name = Value'
            end
            object mVal: TMemo
              Left = 4
              Top = 20
              Width = 444
              Height = 166
              Anchors = [akLeft, akTop, akRight, akBottom]
              ScrollBars = ssBoth
              TabOrder = 0
            end
            object chUseValAddOnly: TCheckBox
              Left = 6
              Top = 192
              Width = 300
              Height = 17
              Anchors = [akLeft, akBottom]
              Caption = 'Use for new records only'
              Checked = True
              State = cbChecked
              TabOrder = 1
            end
          end
          object tsCalc: TTabSheet
            Caption = 'Calculation'
            object lblCalc: TvHTMLLabel
              Left = 6
              Top = 4
              Width = 300
              Height = 13
              Caption = 'Field Name = Calculation <A NAME=Check>Check</A> <A NAME=Help>Help</A>'
              OnAnchorClick = lblCalcAnchorClick
            end
            object mCalc: TMemo
              Left = 4
              Top = 20
              Width = 444
              Height = 188
              Anchors = [akLeft, akTop, akRight, akBottom]
              ScrollBars = ssBoth
              TabOrder = 0
            end
          end
        end
      end
    end
    object ts2: TTabSheet
      Caption = 'Checking before import'
      object lbl6: TvHTMLLabel
        Left = 12
        Top = 12
        Width = 400
        Height = 13
        Caption = '<B>Check expecting results and run the import'
      end
      object lbl7: TvHTMLLabel
        Left = 12
        Top = 36
        Width = 500
        Height = 28
        CaptionStrings.Strings = (
          '<B>Warning. There is no undo function after import.</B>'
          'It is recommended to create backup of data before import.')
      end
      object chBackup: TCheckBox
        Left = 12
        Top = 72
        Width = 300
        Height = 17
        Caption = 'Create database backup before import'
        Enabled = False
        TabOrder = 0
      end
      object btRun: TvButton
        Left = 12
        Top = 96
        Width = 140
        Height = 25
        Caption = 'Run import'
        TabOrder = 1
        OnClick = btRunClick
      end
      object btSaveAutoDesign: TvButton
        Left = 160
        Top = 96
        Width = 160
        Height = 25
        Caption = 'Save import settings'
        Enabled = False
        TabOrder = 2
        Visible = False
        OnClick = btSaveAutoDesignClick
      end
      object pInfoBefore: TPanel
        Left = 12
        Top = 132
        Width = 360
        Height = 156
        BevelOuter = bvNone
        TabOrder = 3
        object lInfoBefore: TvHTMLLabel
          Left = 0
          Top = 0
          Width = 350
          Height = 130
          AutoSize = False
          TabGridWidth = 250
          CaptionStrings.Strings = (
            '<U>Expecting result of import:</U>'
            'Total number of records to import:<TAB><VAR>sum</VAR>'
            'Expecting number of added records:<TAB><VAR>add</VAR>'
            'Number of updated records:<TAB><VAR>edit</VAR>'
            'Number of skipped records:<TAB><VAR>skip</VAR>'
            'Number of identical records:<TAB><VAR>same</VAR>'
            'Number of records that cannot be imported:<TAB><VAR>err</VAR>')
          OnGetParameter = lInfoBeforeGetParameter
        end
        object lblShowErr1: TvHTMLLabel
          Left = 0
          Top = 136
          Width = 200
          Height = 13
          Caption = '<A NAME=Show>Show checkup detail</A>'
          OnClick = lblShowErr1Click
        end
      end
      object pInfoPost: TPanel
        Left = 392
        Top = 132
        Width = 380
        Height = 180
        BevelOuter = bvNone
        TabOrder = 4
        Visible = False
        object lInfoPost: TvHTMLLabel
          Left = 0
          Top = 0
          Width = 370
          Height = 130
          AutoSize = False
          TabGridWidth = 250
          CaptionStrings.Strings = (
            '<U>Final result of import:</U>'
            'Total number of records to import:<TAB><VAR>sum</VAR>'
            'Number of added records:<TAB><VAR>add</VAR>'
            'Number of updated records:<TAB><VAR>edit</VAR>'
            'Number of skipped records:<TAB><VAR>skip</VAR>'
            'Number of errors during import:<TAB><VAR>err</VAR>'
            'Number of warnings during value lookup:<TAB><VAR>war</VAR>'
            'Number of identical records:<TAB><VAR>same</VAR>')
          OnGetParameter = lInfoPostGetParameter
        end
        object lblShowErr2: TvHTMLLabel
          Left = 0
          Top = 136
          Width = 200
          Height = 13
          Caption = '<A NAME=Show>Show errors and warnings</A>'
          OnClick = lblShowErr1Click
        end
        object lblShowLog: TvHTMLLabel
          Left = 0
          Top = 156
          Width = 200
          Height = 13
          Caption = '<A NAME=Show>Show update log</A>'
          OnClick = lblShowLogClick
        end
      end
    end
    object ts3: TTabSheet
      Caption = 'Errors'
      object lblErr: TvHTMLLabel
        Left = 6
        Top = 6
        Width = 400
        Height = 13
        Caption = '<B>Result of check or list of error during import:'
      end
      object mErr: TMemo
        Left = 4
        Top = 24
        Width = 768
        Height = 432
        Anchors = [akLeft, akTop, akRight, akBottom]
        ReadOnly = True
        ScrollBars = ssBoth
        TabOrder = 0
      end
      object btSaveErr: TvButton
        Left = 652
        Top = 462
        Width = 120
        Height = 25
        Anchors = [akRight, akBottom]
        Caption = 'Save list'
        TabOrder = 1
        OnClick = btSaveErrClick
      end
    end
    object ts4: TTabSheet
      Caption = 'UpdateLog'
      object lblLog: TvHTMLLabel
        Left = 6
        Top = 6
        Width = 400
        Height = 13
        Caption = '<B>Log of updated values during import:'
      end
      object mLog: TMemo
        Left = 4
        Top = 24
        Width = 768
        Height = 432
        Anchors = [akLeft, akTop, akRight, akBottom]
        ReadOnly = True
        ScrollBars = ssBoth
        TabOrder = 0
      end
      object mSaveLog: TvButton
        Left = 652
        Top = 462
        Width = 120
        Height = 25
        Anchors = [akRight, akBottom]
        Caption = 'Save list'
        TabOrder = 1
        OnClick = mSaveLogClick
      end
    end
  end
  object ImpCon: TADOConnection
    LoginPrompt = False
    Left = 24
    Top = 500
  end
  object qImp: TADOQuery
    Connection = ImpCon
    Left = 56
    Top = 500
  end
  object dsImp: TDataSource
    AutoEdit = False
    DataSet = qImp
    Left = 88
    Top = 500
  end
  object dsData: TDataSource
    AutoEdit = False
    Left = 120
    Top = 500
  end
  object pm: TPopupMenu
    Left = 152
    Top = 500
    object mnFind: TMenuItem
      Caption = 'Find record...'
      ShortCut = 16454
      OnClick = mnFindClick
    end
    object mnFields: TMenuItem
      Caption = 'Fields selection and properties...'
      OnClick = mnFieldsClick
    end
    object mnGrid: TMenuItem
      Caption = 'Table properties...'
      OnClick = mnGridClick
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object mnFilterSel: TMenuItem
      Caption = 'Filter by selection'
      ShortCut = 16466
      OnClick = mnFilterSelClick
    end
    object mnFilterMan: TMenuItem
      Caption = 'Enter filter manually...'
      OnClick = mnFilterManClick
    end
    object mnFilterOnOff: TMenuItem
      Caption = 'Switch filter on/off'
      ShortCut = 16465
      OnClick = mnFilterOnOffClick
    end
  end
  object OpenDlg: TOpenDialog
    Left = 184
    Top = 500
  end
  object OpenDlgSet: TOpenDialog
    DefaultExt = 'imp'
    Filter = 'Import setting (*.imp)|*.imp'
    Left = 216
    Top = 500
  end
  object SaveDlgSet: TSaveDialog
    DefaultExt = 'imp'
    Filter = 'Import setting (*.imp)|*.imp'
    Left = 248
    Top = 500
  end
  object PSFile: TPropSaveFile
    FileName = 'DBImport_temp'
    Left = 280
    Top = 500
  end
  object PSMain: TPropSaveMain
    PropSaveFile = PSFile
    FormSavePos = False
    PropSaveEvents = pseNone
    StdCtrl.Components.Strings = (
      'rgTyp'
      'mVal'
      'chUseValAddOnly'
      'mCalc')
    Left = 312
    Top = 500
  end
end
