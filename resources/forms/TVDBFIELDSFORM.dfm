inherited vDBFieldsForm: TvDBFieldsForm
  BorderStyle = bsSizeable
  Caption = 'Fields selection and properties'
  ClientHeight = 392
  ClientWidth = 560
  Constraints.MinHeight = 420
  Constraints.MinWidth = 560
  HelpFile = 'vdbfields.htm'
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  inherited vDlgImgEna: TvImageListEx
    StoreToDFM = False
  end
  inherited vDlgImgDis: TvImageListEx
    StoreToDFM = False
  end
  object lSeznam: TLabel
    Left = 8
    Top = 8
    Width = 63
    Height = 13
    Caption = 'List of fields:'
  end
  object lbLabels: TCheckListBox
    Left = 8
    Top = 24
    Width = 200
    Height = 300
    Hint = 'Fields visibility and properties'
    Anchors = [akLeft, akTop, akBottom]
    DragMode = dmAutomatic
    ItemHeight = 16
    Style = lbOwnerDrawFixed
    TabOrder = 0
    OnClick = lbLabelsClick
    OnClickCheck = lbLabelsClickCheck
    OnDblClick = lbLabelsDblClick
    OnDragDrop = lbLabelsDragDrop
    OnDragOver = lbLabelsDragOver
    OnDrawItem = lbLabelsDrawItem
    OnKeyDown = lbLabelsKeyDown
  end
  object btUp: TvButton
    Left = 214
    Top = 24
    Width = 32
    Height = 25
    Hint = 'Move selected field up'
    ImageIndex = 7
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 1
    OnClick = btUpClick
  end
  object btDown: TvButton
    Left = 214
    Top = 54
    Width = 32
    Height = 25
    Hint = 'Move selected field down'
    ImageIndex = 8
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 2
    OnClick = btDownClick
  end
  object btAll: TvButton
    Left = 214
    Top = 92
    Width = 32
    Height = 25
    Hint = 'Select or unselect all fields.'
    Caption = 'All'
    TabOrder = 3
    OnClick = btAllClick
  end
  object chGroupFields: TCheckBox
    Left = 8
    Top = 332
    Width = 110
    Height = 17
    Anchors = [akLeft, akBottom]
    Caption = 'Group columns'
    TabOrder = 4
    OnClick = chGroupFieldsClick
  end
  object btGroupSettings: TvHTMLLabel
    Left = 124
    Top = 334
    Width = 80
    Height = 13
    Anchors = [akLeft, akBottom]
    Caption = '<A NAME=Group>Group settings</A>'
    OnAnchorClick = btGroupSettingsAnchorClick
  end
  object btDefault: TvHTMLLabel
    Left = 8
    Top = 360
    Width = 120
    Height = 13
    Anchors = [akLeft, akBottom]
    Caption = '<A NAME=Default>Set default properties</A>'
    OnAnchorClick = btDefaultAnchorClick
  end
  object gb: TGroupBox
    Left = 256
    Top = 16
    Width = 296
    Height = 308
    Anchors = [akLeft, akTop, akRight, akBottom]
    Caption = ' '
    TabOrder = 5
    object lCaption: TLabel
      Left = 12
      Top = 24
      Width = 41
      Height = 13
      Caption = 'Caption:'
    end
    object eCaption: TEdit
      Left = 96
      Top = 20
      Width = 188
      Height = 21
      TabOrder = 0
      OnChange = PropChange
      OnExit = eCaptionExit
    end
    object lWidth: TLabel
      Left = 12
      Top = 52
      Width = 23
      Height = 13
      Caption = 'Size:'
    end
    object enWidth: TvEditNum
      Left = 96
      Top = 48
      Width = 60
      Height = 21
      Hint = 'Column width for export'
      TabOrder = 1
      OnChange = PropChange
    end
    object lFormat: TLabel
      Left = 12
      Top = 80
      Width = 38
      Height = 13
      Caption = 'Format:'
    end
    object lContent: TLabel
      Left = 12
      Top = 80
      Width = 78
      Height = 13
      Caption = 'Header content:'
      Visible = False
    end
    object cbFormat: TComboBox
      Left = 96
      Top = 76
      Width = 188
      Height = 21
      TabOrder = 2
      OnChange = PropChange
    end
    object lContentInfo1: TvHTMLLabel
      Left = 96
      Top = 100
      Width = 188
      Height = 13
      Caption = '<<Field>> will be replaced by field content'
      CaptionSimpleText = True
      Visible = False
    end
    object lContentInfo2: TvHTMLLabel
      Left = 96
      Top = 114
      Width = 188
      Height = 13
      Caption = '<<#>> will be replaced by record number'
      CaptionSimpleText = True
      Visible = False
    end
    object rgAlign: TRadioGroup
      Left = 12
      Top = 132
      Width = 272
      Height = 42
      Hint = 'Column alignment'
      Caption = ' Alignment: '
      Columns = 3
      Items.Strings = (
        'Left'
        'Right'
        'Center')
      TabOrder = 3
      OnClick = PropChange
    end
    object lColor: TLabel
      Left = 12
      Top = 186
      Width = 66
      Height = 13
      Caption = 'Column color:'
    end
    object cbColor: TColorBox
      Left = 96
      Top = 182
      Width = 188
      Height = 22
      Hint = 'Background color'
      ColorStyle = [cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeDefault, cbCustomColor, cbPrettyNames]
      DefaultColorColor = clWindow
      TabOrder = 4
      OnChange = PropChange
    end
    object btFont: TvButton
      Left = 12
      Top = 214
      Width = 80
      Height = 25
      Hint = 'Font size and color'
      Caption = 'Font'
      ImageIndex = 15
      ImageMargins.Left = 4
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 5
      OnClick = btFontClick
    end
    object Panel1: TPanel
      Left = 96
      Top = 214
      Width = 188
      Height = 50
      BevelOuter = bvLowered
      TabOrder = 6
      object lTest: TLabel
        Left = 1
        Top = 1
        Width = 186
        Height = 48
        Align = alClient
        AutoSize = False
        Caption = 'Example text'
        Layout = tlCenter
      end
    end
  end
  object btApply: TvButton
    Left = 344
    Top = 356
    Width = 97
    Height = 25
    Hint = 'Set field according selected values'
    Anchors = [akRight, akBottom]
    Caption = 'Use'
    Enabled = False
    ImageIndex = 0
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 6
    OnClick = btApplyClick
  end
  object btClose: TvButton
    Left = 451
    Top = 356
    Width = 97
    Height = 25
    Hint = 'Close form'
    Anchors = [akRight, akBottom]
    Cancel = True
    Caption = 'Close'
    ImageIndex = 2
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 7
    OnClick = btCloseClick
  end
  object FontDialog1: TFontDialog
    Left = 40
    Top = 356
  end
  object mNumFormat: TvStringsHolder
    Strings.Strings = (
      '0'
      '0.00'
      '#,##0'
      '#,##0.00'
      'd.m.yyyy'
      'dd.mm.yyyy'
      'd.mmm yy'
      'd.mmmm yy'
      'h:nn'
      'h:nn:ss'
      'h:nn AM/PM')
    Left = 72
    Top = 356
  end
  object mFldList: TvStringsHolder
    Left = 104
    Top = 356
  end
end
