inherited vDBExportForm: TvDBExportForm
  BorderStyle = bsSizeable
  Caption = 'Export data'
  ClientHeight = 372
  ClientWidth = 484
  Constraints.MinHeight = 400
  Constraints.MinWidth = 492
  HelpFile = 'vdbexport.htm'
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
      'cbAction_nostore'
      'cbSeparator_nostore'
      'eCharSet'
      'chAdd1'
      'chAdd2'
      'chAddSheet2'
      'chCol1'
      'chCol2'
      'chFName1'
      'chFRealName1'
      'chFName2'
      'chFRealName2'
      'chFreezePanes2'
      'chSum2'
      'rbAllCol'
      'rbSelCol'
      'rg'
      'chSelRecOnly'
      'chBorders2')
  end
  inherited vDlgImgDis: TvImageListEx
    StoreToDFM = False
  end
  object rg: TRadioGroup
    Left = 8
    Top = 8
    Width = 250
    Height = 105
    Caption = ' Type of export: '
    Items.Strings = (
      'Export to text file'
      'Export to MS Excel'
      'Export to table format SLK'
      'Export to RTF, DOCX or ODT template')
    ItemIndex = 0
    TabOrder = 0
    OnClick = rgClick
  end
  object lAction: TLabel
    Left = 272
    Top = 14
    Width = 70
    Height = 13
    Caption = 'Exported file:'
  end
  object cbAction_nostore: TComboBox
    Left = 272
    Top = 30
    Width = 145
    Height = 21
    Style = csDropDownList
    Items.Strings = (
      'Save only'
      'Show'
      'Print')
    ItemIndex = 1
    TabOrder = 1
  end
  object pg: TPageControl
    Left = 8
    Top = 120
    Width = 468
    Height = 150
    ActivePage = TabSheet1
    Anchors = [akLeft, akTop, akRight]
    TabOrder = 2
    Visible = False
    object TabSheet1: TTabSheet
      TabVisible = False
      object Image1: TImage
        Left = 8
        Top = 8
        Width = 24
        Height = 24
      end
      object chFName1: TCheckBox
        Left = 40
        Top = 8
        Width = 200
        Height = 17
        Caption = 'Add column name'
        Checked = True
        State = cbChecked
        TabOrder = 0
        OnClick = chFName1Click
      end
      object chFRealName1: TCheckBox
        Left = 56
        Top = 28
        Width = 200
        Height = 17
        Caption = 'Use real name of fields'
        TabOrder = 1
      end
      object chCol1: TCheckBox
        Left = 40
        Top = 50
        Width = 200
        Height = 17
        Hint = 'Add spaces to default width'
        Caption = 'Align data to columns'
        TabOrder = 2
      end
      object lSeparator: TLabel
        Left = 260
        Top = 8
        Width = 90
        Height = 13
        Caption = 'Column separator:'
      end
      object cbSeparator_nostore: TComboBox
        Left = 260
        Top = 24
        Width = 120
        Height = 21
        Items.Strings = (
          ', (comma)'
          '; (semicolon)'
          '#9   (tab)'
          '#32  (space)')
        Text = '; (semicolon)'
        TabOrder = 3
      end
      object chAdd1: TCheckBox
        Left = 40
        Top = 72
        Width = 220
        Height = 17
        Caption = 'Append data after existing'
        TabOrder = 4
      end
    end
    object TabSheet2: TTabSheet
      TabVisible = False
      object Image2a: TImage
        Left = 8
        Top = 8
        Width = 24
        Height = 24
      end
      object Image2b: TImage
        Left = 8
        Top = 8
        Width = 24
        Height = 24
      end
      object chFName2: TCheckBox
        Left = 40
        Top = 8
        Width = 200
        Height = 17
        Caption = 'Add column name'
        Checked = True
        State = cbChecked
        TabOrder = 0
        OnClick = chFName2Click
      end
      object chFRealName2: TCheckBox
        Left = 56
        Top = 28
        Width = 190
        Height = 17
        Caption = 'Use real name of fields'
        TabOrder = 1
      end
      object chSum2: TCheckBox
        Left = 40
        Top = 50
        Width = 200
        Height = 17
        Caption = 'Add sums of numeric columns'
        TabOrder = 2
      end
      object chCol2: TCheckBox
        Left = 40
        Top = 72
        Width = 200
        Height = 17
        Caption = 'Set columns width'
        Checked = True
        State = cbChecked
        TabOrder = 3
      end
      object chBorders2: TCheckBox
        Left = 40
        Top = 94
        Width = 200
        Height = 17
        Caption = 'Set cell borders'
        TabOrder = 4
      end
      object chFreezePanes2: TCheckBox
        Left = 244
        Top = 8
        Width = 200
        Height = 17
        Caption = 'Freeze title row'
        TabOrder = 5
      end
      object chAddSheet2: TCheckBox
        Left = 244
        Top = 30
        Width = 200
        Height = 17
        Caption = 'Export data as new sheet'
        TabOrder = 6
      end
      object chAdd2: TCheckBox
        Left = 244
        Top = 52
        Width = 215
        Height = 17
        Caption = 'Append data below existing rows'
        TabOrder = 7
      end
    end
    object TabSheet3: TTabSheet
      TabVisible = False
      object Image3: TImage
        Left = 8
        Top = 8
        Width = 24
        Height = 24
      end
      object btRepFile: TvButton
        Left = 40
        Top = 8
        Width = 130
        Height = 25
        Hint = 'Select template file'
        Caption = 'Report template:'
        TabOrder = 0
        OnClick = btRepFileClick
      end
      object lRepFile: TvHTMLLabel
        Left = 180
        Top = 14
        Width = 270
        Height = 13
        Visible = False
      end
      object lCharSet: TLabel
        Left = 40
        Top = 48
        Width = 110
        Height = 13
        Caption = 'Code page (charset):'
      end
      object eCharSet: TvEditNum
        Left = 180
        Top = 44
        Width = 60
        Height = 21
        MaxValue = 9999
        Value = 238
        TabOrder = 1
      end
    end
  end
  object rbSelCol: TRadioButton
    Left = 16
    Top = 280
    Width = 150
    Height = 17
    Caption = 'Visible columns'
    Checked = True
    TabOrder = 3
    TabStop = True
  end
  object rbAllCol: TRadioButton
    Left = 16
    Top = 300
    Width = 150
    Height = 17
    Caption = 'All columns'
    TabOrder = 4
  end
  object chSelRecOnly: TCheckBox
    Left = 16
    Top = 320
    Width = 150
    Height = 17
    Caption = 'Selected rows only'
    TabOrder = 5
  end
  object btFields: TvButton
    Left = 180
    Top = 278
    Width = 130
    Height = 25
    Caption = 'Column selection'
    TabOrder = 6
    OnClick = btFieldsClick
  end
  object btFilter: TvButton
    Left = 180
    Top = 308
    Width = 130
    Height = 25
    Caption = 'Data selection'
    TabOrder = 7
    OnClick = btFilterClick
  end
  object lblSetDefaultCol: TvHTMLLabel
    Left = 320
    Top = 284
    Width = 150
    Height = 13
    Caption = '<A Name=Default>Set columns</A> according grid'
    OnAnchorClick = lblSetDefaultColAnchorClick
  end
  object btOk: TvButton
    Left = 276
    Top = 342
    Width = 97
    Height = 25
    Hint = 'Run selected export'
    Anchors = [akRight, akBottom]
    Caption = 'Ok'
    Enabled = False
    TabOrder = 8
    OnClick = btOkClick
  end
  object btCancel: TvButton
    Left = 380
    Top = 342
    Width = 97
    Height = 25
    Hint = 'Cancel changes'
    Anchors = [akRight, akBottom]
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 9
  end
  object TXTExp: TTXTExport
    FieldSeparator = ' '
    ShowProgressBar = True
    Left = 16
    Top = 340
  end
  object SLKExp: TSLKExport
    SetFontName = 'Arial'
    ShowProgressBar = True
    Left = 48
    Top = 340
  end
  object XLSExp: TvXLSExport
    ShowProgressBar = True
    Left = 80
    Top = 340
  end
  object RTFRep: TRTFReport2
    Left = 112
    Top = 340
  end
  object XMLRep: TvXMLReport
    Left = 144
    Top = 340
  end
  object OpenDlg: TOpenDialog
    Left = 176
    Top = 340
  end
  object SaveDlg: TSaveDialog
    Left = 208
    Top = 340
  end
end
