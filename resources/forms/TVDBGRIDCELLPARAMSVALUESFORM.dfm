inherited vDBGridCellParamsValuesForm: TvDBGridCellParamsValuesForm
  Caption = 'Value to compare'
  ClientHeight = 292
  ClientWidth = 452
  Constraints.MinHeight = 320
  Constraints.MinWidth = 460
  HelpFile = 'vdbcellparamscondvalue.htm'
  PixelsPerInch = 96
  TextHeight = 13
  inherited vDlgImgEna: TvImageListEx
    StoreToDFM = False
  end
  inherited vDlgImgDis: TvImageListEx
    StoreToDFM = False
  end
  object vHTMLLabel1: TvHTMLLabel
    Left = 8
    Top = 8
    Width = 436
    Height = 13
    AutoSize = False
    Caption = 'Entered condition: <B><VAR>Cond</VAR>'
  end
  object GroupBox1: TGroupBox
    Left = 8
    Top = 30
    Width = 436
    Height = 216
    Caption = 'Compared value:'
    TabOrder = 0
    object rbFix: TRadioButton
      Left = 12
      Top = 22
      Width = 400
      Height = 17
      Caption = 'Fix value (list contains existing values)'
      Checked = True
      TabOrder = 0
    end
    object cbFix: TComboBox
      Left = 30
      Top = 42
      Width = 394
      Height = 21
      DropDownCount = 20
      TabOrder = 1
      OnChange = cbFixChange
    end
    object rbDate: TRadioButton
      Left = 12
      Top = 76
      Width = 400
      Height = 17
      Caption = 'Date (only for date field)'
      TabOrder = 2
    end
    object eDate: TDateTimePicker
      Left = 30
      Top = 96
      Width = 120
      Height = 21
      TabOrder = 3
      OnChange = DateChange
    end
    object chDate: TCheckBox
      Left = 162
      Top = 98
      Width = 260
      Height = 17
      Caption = 'Always compare with actual date'
      TabOrder = 4
      OnClick = DateChange
    end
    object rbField: TRadioButton
      Left = 12
      Top = 130
      Width = 400
      Height = 17
      Caption = 'Value of other field'
      TabOrder = 5
    end
    object cbField: TComboBox
      Left = 30
      Top = 150
      Width = 394
      Height = 21
      DropDownCount = 20
      TabOrder = 6
      OnChange = FieldChange
    end
    object lSum: TLabel
      Left = 30
      Top = 184
      Width = 100
      Height = 13
      Caption = 'Use summary result:'
    end
    object cbSumType: TComboBox
      Left = 150
      Top = 180
      Width = 120
      Height = 21
      Style = csDropDownList
      Items.Strings = (
        'SUM'
        'MIN'
        'MAX'
        'AVG'
        'COUNTVAL'
        'COUNTNULL'
        'COUNTALL')
      TabOrder = 7
      OnChange = FieldChange
    end
  end
  object btOk: TvButton
    Left = 240
    Top = 258
    Width = 97
    Height = 25
    Hint = 'Use entered conditions and close dialog'
    Anchors = [akRight, akBottom]
    Caption = 'Ok'
    Default = True
    ImageIndex = 0
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 1
    OnClick = btOkClick
  end
  object btCancel: TvButton
    Left = 347
    Top = 258
    Width = 97
    Height = 25
    Anchors = [akRight, akBottom]
    Cancel = True
    Caption = 'Cancel'
    ImageIndex = 1
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    ModalResult = 2
    TabOrder = 2
  end
end
