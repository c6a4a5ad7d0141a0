inherited vDBPrintForm: TvDBPrintForm
  BorderStyle = bsSizeable
  Caption = 'Print data to RTF file'
  ClientHeight = 342
  ClientWidth = 504
  Constraints.MinHeight = 356
  Constraints.MinWidth = 480
  HelpFile = 'vdbprint.htm'
  OnActivate = FormActivate
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  inherited vDlgImgEna: TvImageListEx
    StoreToDFM = False
  end
  inherited vDlgPropSave: TPropSaveMain
    StdCtrl.Components.Strings = (
      'cbPaperType_nostore'
      'cbPaperOrient_nostore'
      'cbFont_nostore'
      'eSep'
      'chAutoformat'
      'rbAllCol'
      'rbSelCol'
      'chSum'
      'eCaption')
  end
  inherited vDlgImgDis: TvImageListEx
    StoreToDFM = False
  end
  object lCaption: TLabel
    Left = 8
    Top = 11
    Width = 66
    Height = 13
    Caption = 'Report name:'
  end
  object eCaption: TEdit
    Left = 96
    Top = 8
    Width = 400
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    TabOrder = 0
  end
  object gbFormat: TGroupBox
    Left = 8
    Top = 36
    Width = 244
    Height = 186
    Caption = ' Format of print: '
    TabOrder = 1
    object chAutoformat: TCheckBox
      Left = 10
      Top = 20
      Width = 228
      Height = 17
      Caption = 'Autoformat according data width'
      Checked = True
      State = cbChecked
      TabOrder = 0
      OnClick = rbSelColClick
    end
    object lPaperType: TLabel
      Left = 10
      Top = 48
      Width = 32
      Height = 13
      Caption = 'Paper:'
    end
    object cbPaperType_nostore: TComboBox
      Left = 120
      Top = 44
      Width = 112
      Height = 21
      Style = csDropDownList
      Items.Strings = (
        'A4'
        'Letter'
        'Legal')
      ItemIndex = 0
      TabOrder = 1
      OnChange = rbSelColClick
    end
    object lPaperOrient: TLabel
      Left = 10
      Top = 74
      Width = 58
      Height = 13
      Caption = 'Orientation:'
    end
    object cbPaperOrient_nostore: TComboBox
      Left = 120
      Top = 70
      Width = 112
      Height = 21
      Style = csDropDownList
      Items.Strings = (
        'portrait'
        'landscape')
      ItemIndex = 0
      TabOrder = 2
      OnChange = rbSelColClick
    end
    object lFont: TLabel
      Left = 10
      Top = 100
      Width = 48
      Height = 13
      Caption = 'Font size:'
    end
    object cbFont_nostore: TComboBox
      Left = 120
      Top = 96
      Width = 60
      Height = 21
      Style = csDropDownList
      Items.Strings = (
        '6'
        '7'
        '8'
        '9'
        '10'
        '11'
        '12')
      ItemIndex = 2
      TabOrder = 3
      OnChange = cbFont_nostoreClick
    end
    object lSep: TLabel
      Left = 10
      Top = 126
      Width = 120
      Height = 13
      Caption = 'Spaces between columns:'
    end
    object eSep: TvEditNum
      Left = 160
      Top = 122
      Width = 50
      Height = 21
      MinValue = 1
      MaxValue = 5
      StepValue = 1
      Value = 2
      TabOrder = 4
      OnChange = rbSelColClick
    end
    object lblCut: TLabel
      Left = 10
      Top = 156
      Width = 140
      Height = 13
      Caption = 'Truncation of text columns:'
    end
    object chCut: TCheckBox
      Left = 176
      Top = 154
      Width = 20
      Height = 17
      Enabled = False
      TabOrder = 5
      TabStop = False
    end
    object lblWrap: TLabel
      Left = 10
      Top = 156
      Width = 140
      Height = 13
      Caption = 'Field text will wrap:'
      Visible = False
    end
  end
  object gbData1: TGroupBox
    Left = 258
    Top = 36
    Width = 238
    Height = 186
    Anchors = [akLeft, akTop, akRight]
    Caption = ' Range of print: '
    TabOrder = 2
    object rbSelCol: TRadioButton
      Left = 10
      Top = 20
      Width = 100
      Height = 17
      Caption = 'Visible items'
      Checked = True
      TabOrder = 0
      TabStop = True
      OnClick = rbSelColClick
    end
    object rbAllCol: TRadioButton
      Left = 120
      Top = 20
      Width = 100
      Height = 17
      Caption = 'All items'
      TabOrder = 1
      OnClick = rbSelColClick
    end
    object btFields: TvButton
      Left = 10
      Top = 44
      Width = 130
      Height = 25
      Hint = 'Export only selected columns, set order and properties.'
      Caption = 'Column selection'
      TabOrder = 2
      OnClick = btFieldsClick
    end
    object btFilter: TvButton
      Left = 10
      Top = 74
      Width = 130
      Height = 25
      Hint = 'Export only selected records.'
      Caption = 'Data selection'
      TabOrder = 3
      OnClick = btFilterClick
    end
    object lblSetDefaultCol: TvHTMLLabel
      Left = 10
      Top = 106
      Width = 200
      Height = 13
      Caption = '<A Name=Default>Set columns</A> according grid'
      OnAnchorClick = lblSetDefaultColAnchorClick
    end
    object chSum: TCheckBox
      Left = 10
      Top = 124
      Width = 200
      Height = 17
      Caption = 'Insert sum of columns'
      TabOrder = 4
      OnClick = rbSelColClick
    end
    object lRecCapt: TLabel
      Left = 10
      Top = 148
      Width = 98
      Height = 13
      Caption = 'Number of records:'
    end
    object lRec: TLabel
      Left = 172
      Top = 148
      Width = 6
      Height = 13
      Caption = '0'
    end
    object lPagesCapt: TLabel
      Left = 10
      Top = 166
      Width = 126
      Height = 13
      Caption = 'Number of pages approx:'
    end
    object lPages: TLabel
      Left = 172
      Top = 166
      Width = 6
      Height = 13
      Caption = '0'
    end
  end
  object gbPrinter: TGroupBox
    Left = 8
    Top = 228
    Width = 488
    Height = 54
    Anchors = [akLeft, akTop, akRight]
    Caption = ' Printer: '
    TabOrder = 3
    object cbPrinter: TComboBox
      Left = 10
      Top = 20
      Width = 362
      Height = 21
      Anchors = [akLeft, akTop, akRight]
      Style = csDropDownList
      TabOrder = 0
    end
    object btPrintSetup: TvButton
      Left = 380
      Top = 18
      Width = 97
      Height = 25
      Anchors = [akTop, akRight]
      Caption = 'Setup...'
      TabOrder = 1
      OnClick = btPrintSetupClick
    end
  end
  object pc: TPageControl
    Left = 8
    Top = 290
    Width = 488
    Height = 44
    ActivePage = tsButtons
    Anchors = [akLeft, akRight, akBottom]
    TabOrder = 4
    object tsButtons: TTabSheet
      TabVisible = False
      object btPrint: TvButton
        Left = 170
        Top = 8
        Width = 97
        Height = 25
        Anchors = [akRight, akBottom]
        Caption = 'Print'
        TabOrder = 0
        OnClick = btPrintClick
      end
      object btShow: TvButton
        Left = 275
        Top = 8
        Width = 97
        Height = 25
        Anchors = [akRight, akBottom]
        Caption = 'Show'
        TabOrder = 1
        OnClick = btShowClick
      end
      object btCancel: TvButton
        Left = 380
        Top = 8
        Width = 97
        Height = 25
        Anchors = [akRight, akBottom]
        Cancel = True
        Caption = 'Close'
        ModalResult = 2
        TabOrder = 2
      end
    end
    object tsProgress: TTabSheet
      TabVisible = False
      object lInfo: TLabel
        Left = 4
        Top = 2
        Width = 360
        Height = 13
        AutoSize = False
      end
      object PBar: TProgressBar
        Left = 4
        Top = 18
        Width = 360
        Height = 16
        Anchors = [akLeft, akTop, akRight]
        TabOrder = 0
      end
      object btAbort: TvButton
        Left = 380
        Top = 8
        Width = 97
        Height = 25
        Anchors = [akRight, akBottom]
        Caption = 'Cancel'
        TabOrder = 1
        OnClick = btAbortClick
      end
    end
  end
  object RTFRep: TRTFReport2
    OnReadInfo = RTFRepReadInfo
    OnUserCalc = RTFRepUserCalc
    Left = 16
    Top = 300
  end
end
