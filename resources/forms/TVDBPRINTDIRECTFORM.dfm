inherited vDBPrintDirectForm: TvDBPrintDirectForm
  BorderStyle = bsSizeable
  Caption = 'Print of data'
  ClientHeight = 411
  ClientWidth = 502
  Constraints.MinHeight = 440
  Constraints.MinWidth = 508
  HelpFile = 'vdbprintdirect.htm'
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnShow = FormShow
  OnActivate = FormActivate
  PixelsPerInch = 96
  TextHeight = 13
  inherited vDlgImgEna: TvImageListEx
    StoreToDFM = False
  end
  inherited vDlgPropSave: TPropSaveMain
    StdCtrl.Components.Strings = (
      'cbLineSpace_nostore'
      'cbPaperOrient_nostore'
      'eCaption'
      'ePageHMargin'
      'ePageVMargin'
      'chPrintFooter'
      'chPrintImg'
      'chPrintRecCount'
      'chSum'
      'chTrimCol'
      'chUseColors'
      'rbAllCol'
      'rbSelCol'
      'chPrintGrid')
    OnReadProperties = vDlgPropSaveReadProperties
    OnSaveProperties = vDlgPropSaveSaveProperties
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
    Left = 92
    Top = 8
    Width = 402
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    TabOrder = 0
  end
  object gbFormat: TGroupBox
    Left = 8
    Top = 36
    Width = 486
    Height = 116
    Anchors = [akLeft, akTop, akRight]
    Caption = ' Format of print: '
    TabOrder = 1
    object lblFontTitle: TLabel
      Left = 10
      Top = 20
      Width = 26
      Height = 13
      Caption = 'Font:'
    end
    object lblFont: TLabel
      Left = 44
      Top = 20
      Width = 200
      Height = 13
      AutoSize = False
      Caption = 'Tahoma'
    end
    object btFont: TvURLLabel
      Left = 250
      Top = 20
      Width = 66
      Height = 13
      Cursor = crHandPoint
      Caption = 'Change font'
      OnClick = btFontClick
    end
    object lFontSize: TLabel
      Left = 10
      Top = 46
      Width = 48
      Height = 13
      Caption = 'Font size:'
    end
    object cbFont_nostore: TComboBox
      Left = 72
      Top = 42
      Width = 56
      Height = 21
      Items.Strings = (
        '6'
        '7'
        '8'
        '9'
        '10'
        '11'
        '12'
        '14'
        '16'
        '18'
        '20'
        '22')
      Text = '8'
      TabOrder = 0
      OnChange = cbFont_nostoreChange
    end
    object lOrient: TLabel
      Left = 150
      Top = 46
      Width = 60
      Height = 13
      Caption = 'Orientation:'
    end
    object cbPaperOrient_nostore: TComboBox
      Left = 218
      Top = 42
      Width = 98
      Height = 21
      Style = csDropDownList
      Items.Strings = (
        'portrait'
        'landscape')
      ItemIndex = 0
      TabOrder = 1
      OnSelect = rbSelColClick
    end
    object chTrimCol: TCheckBox
      Left = 10
      Top = 72
      Width = 156
      Height = 17
      Caption = 'Fit columns to line width'
      TabOrder = 2
    end
    object chUseColors: TCheckBox
      Left = 10
      Top = 92
      Width = 156
      Height = 17
      Caption = 'Use items color'
      TabOrder = 3
    end
    object chPrintImg: TCheckBox
      Left = 172
      Top = 72
      Width = 140
      Height = 17
      Caption = 'Print pictures'
      TabOrder = 4
    end
    object chPrintGrid: TCheckBox
      Left = 172
      Top = 92
      Width = 140
      Height = 17
      Caption = 'Print grid'
      Checked = True
      State = cbChecked
      TabOrder = 5
    end
    object chPrintFooter: TCheckBox
      Left = 330
      Top = 72
      Width = 150
      Height = 17
      Caption = 'Print page number'
      Checked = True
      State = cbChecked
      TabOrder = 6
    end
    object chPrintRecCount: TCheckBox
      Left = 330
      Top = 92
      Width = 150
      Height = 17
      Caption = 'Print records count'
      TabOrder = 7
    end
  end
  object gbData1: TGroupBox
    Left = 8
    Top = 158
    Width = 300
    Height = 194
    Caption = ' Range of print: '
    TabOrder = 2
    object rbSelCol: TRadioButton
      Left = 10
      Top = 20
      Width = 130
      Height = 17
      Caption = 'Visible items'
      Checked = True
      TabOrder = 0
      TabStop = True
      OnClick = rbSelColClick
    end
    object rbAllCol: TRadioButton
      Left = 10
      Top = 40
      Width = 130
      Height = 17
      Caption = 'All items'
      TabOrder = 1
      OnClick = rbSelColClick
    end
    object btFields: TvButton
      Left = 150
      Top = 16
      Width = 140
      Height = 25
      Hint = 'Export only selected columns, set order and properties.'
      Caption = 'Column selection'
      TabOrder = 2
      OnClick = btFieldsClick
    end
    object btFilter: TvButton
      Left = 150
      Top = 46
      Width = 140
      Height = 25
      Hint = 'Export only selected records.'
      Caption = 'Data selection'
      TabOrder = 3
      OnClick = btFilterClick
    end
    object lblSetDefaultCol: TvHTMLLabel
      Left = 10
      Top = 78
      Width = 200
      Height = 13
      Caption = '<A Name=Default>Set columns</A> according grid'
      OnAnchorClick = lblSetDefaultColAnchorClick
    end
    object chSum: TCheckBox
      Left = 10
      Top = 98
      Width = 200
      Height = 17
      Caption = 'Insert sum of columns'
      TabOrder = 4
    end
    object lRecTitle: TLabel
      Left = 10
      Top = 122
      Width = 96
      Height = 13
      Caption = 'Number of records:'
    end
    object lRec1: TLabel
      Left = 160
      Top = 122
      Width = 6
      Height = 13
      Caption = '0'
    end
    object lPagesTitle: TLabel
      Left = 10
      Top = 140
      Width = 128
      Height = 13
      Caption = 'Number of pages approx:'
    end
    object lPages1: TLabel
      Left = 160
      Top = 140
      Width = 6
      Height = 13
      Caption = '0'
    end
  end
  object GroupBox2: TGroupBox
    Left = 316
    Top = 158
    Width = 178
    Height = 100
    Anchors = [akLeft, akTop, akRight]
    Caption = ' Borders (mm):'
    TabOrder = 3
    object lHMargin: TLabel
      Left = 10
      Top = 22
      Width = 56
      Height = 13
      Caption = 'Horizontal:'
    end
    object ePageHMargin: TvEditNum
      Left = 96
      Top = 18
      Width = 70
      Height = 21
      MinValue = 1
      MaxValue = 100
      StepValue = 5
      Value = 20
      TabOrder = 0
      OnChange = ePageHMarginChange
    end
    object lVMargin: TLabel
      Left = 10
      Top = 48
      Width = 42
      Height = 13
      Caption = 'Vertical:'
    end
    object ePageVMargin: TvEditNum
      Left = 96
      Top = 44
      Width = 70
      Height = 21
      MinValue = 1
      MaxValue = 100
      StepValue = 5
      Value = 20
      TabOrder = 1
      OnChange = ePageVMarginChange
    end
    object lLineSpace: TLabel
      Left = 10
      Top = 74
      Width = 60
      Height = 13
      Caption = 'Line height:'
    end
    object cbLineSpace_nostore: TComboBox
      Left = 96
      Top = 70
      Width = 70
      Height = 21
      Style = csDropDownList
      Items.Strings = (
        '1'
        '1,1'
        '1,2'
        '1,3'
        '1,4'
        '1,5'
        '1,7'
        '2')
      ItemIndex = 2
      TabOrder = 2
      OnSelect = cbLineSpace_nostoreClick
    end
  end
  object GroupBox1: TGroupBox
    Left = 316
    Top = 264
    Width = 178
    Height = 88
    Anchors = [akLeft, akTop, akRight]
    Caption = ' Printer: '
    TabOrder = 4
    object cbPrinter: TComboBox
      Left = 10
      Top = 22
      Width = 158
      Height = 21
      Anchors = [akLeft, akTop, akRight]
      Style = csDropDownList
      TabOrder = 0
      OnSelect = cbPrinterClick
    end
    object btPrintSetup: TvButton
      Left = 82
      Top = 52
      Width = 86
      Height = 25
      Anchors = [akTop, akRight]
      Caption = 'Setup...'
      TabOrder = 1
      OnClick = btPrintSetupClick
    end
  end
  object pc: TPageControl
    Left = 8
    Top = 360
    Width = 486
    Height = 44
    ActivePage = tsButtons
    Anchors = [akLeft, akRight, akBottom]
    TabOrder = 5
    object tsButtons: TTabSheet
      TabVisible = False
      object btPrint: TvButton
        Left = 160
        Top = 8
        Width = 100
        Height = 25
        Anchors = [akRight, akBottom]
        Caption = 'Print'
        ImageIndex = 35
        Images = vDlgImgEna
        ImagesDisabled = vDlgImgDis
        TabOrder = 0
        OnClick = btPrintClick
      end
      object btPreview: TvButton
        Left = 266
        Top = 8
        Width = 100
        Height = 25
        Anchors = [akRight, akBottom]
        Caption = 'Preview'
        TabOrder = 1
        OnClick = btPreviewClick
      end
      object btCancel: TvButton
        Left = 372
        Top = 8
        Width = 100
        Height = 25
        Anchors = [akRight, akBottom]
        Cancel = True
        Caption = 'Close'
        ImageIndex = 2
        Images = vDlgImgEna
        ImagesDisabled = vDlgImgDis
        ModalResult = 2
        TabOrder = 2
      end
    end
    object tsProgress: TTabSheet
      TabVisible = False
      object lInfo: TLabel
        Left = 4
        Top = 2
        Width = 350
        Height = 13
        AutoSize = False
      end
      object PBar: TProgressBar
        Left = 4
        Top = 18
        Width = 350
        Height = 16
        Anchors = [akLeft, akTop, akRight]
        TabOrder = 0
      end
      object btAbort: TvButton
        Left = 372
        Top = 8
        Width = 100
        Height = 25
        Anchors = [akRight, akBottom]
        Caption = 'Cancel'
        TabOrder = 1
        OnClick = btAbortClick
      end
    end
  end
  object FontDlg: TFontDialog
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
    Left = 16
    Top = 372
  end
end
