inherited vDBFindForm: TvDBFindForm
  ActiveControl = eText
  BorderStyle = bsSizeable
  Caption = 'Find record'
  ClientHeight = 420
  ClientWidth = 480
  Constraints.MinHeight = 440
  Constraints.MinWidth = 480
  HelpFile = 'vdbfind.htm'
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnResize = FormResize
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  inherited vDlgImgEna: TvImageListEx
    StoreToDFM = False
  end
  inherited vDlgPropSave: TPropSaveMain
    PropSaveEvents = pseNone
    StdCtrl.Components.Strings = (
      'eText'
      'rgOpt'
      'cbCase'
      'cbDelQuotes'
      'chCloseFound'
      'chShowMsg')
  end
  inherited vDlgImgDis: TvImageListEx
    StoreToDFM = False
  end
  object lText: TLabel
    Left = 8
    Top = 8
    Width = 55
    Height = 13
    Caption = 'Find value:'
  end
  object eText: TComboBox
    Left = 8
    Top = 24
    Width = 304
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    TabOrder = 0
  end
  object btClearHist: TvHTMLLabel
    Left = 216
    Top = 48
    Width = 96
    Height = 13
    Anchors = [akTop, akRight]
    Caption = '<A NAME=Del>Delete</A> history'
    OnAnchorClick = btClearHistAnchorClick
  end
  object rgOpt: TRadioGroup
    Left = 320
    Top = 8
    Width = 152
    Height = 84
    Hint = 'Type of comparison'
    Anchors = [akTop, akRight]
    Caption = ' Compare: '
    Items.Strings = (
      'Whole field'
      'Beginning of field'
      'Any part of field')
    ItemIndex = 2
    TabOrder = 1
  end
  object cbCase: TCheckBox
    Left = 8
    Top = 68
    Width = 200
    Height = 17
    Caption = 'Case sensitive'
    TabOrder = 2
  end
  object chIgnoreDiacritics: TCheckBox
    Left = 8
    Top = 88
    Width = 200
    Height = 17
    Caption = 'Ignore diacritics'
    TabOrder = 3
  end
  object cbDelQuotes: TCheckBox
    Left = 8
    Top = 108
    Width = 200
    Height = 17
    Caption = 'Delete quotes'
    TabOrder = 4
  end
  object chCloseFound: TCheckBox
    Left = 8
    Top = 128
    Width = 300
    Height = 17
    Caption = 'Close dialog when record is found'
    TabOrder = 5
  end
  object chShowMsg: TCheckBox
    Left = 8
    Top = 148
    Width = 300
    Height = 17
    Caption = 'Show warning if no record found'
    TabOrder = 6
  end
  object lLabels: TLabel
    Left = 8
    Top = 172
    Width = 42
    Height = 13
    Caption = 'in fields:'
  end
  object lbLabels: TListBox
    Left = 8
    Top = 188
    Width = 424
    Height = 106
    Hint = 'Fields to be searched'
    Anchors = [akLeft, akTop, akRight, akBottom]
    ItemHeight = 13
    MultiSelect = True
    TabOrder = 7
  end
  object btSort: TvHTMLLabel
    Left = 376
    Top = 172
    Width = 20
    Height = 13
    Anchors = [akTop, akRight]
    Caption = '<A NAME=Sort>Sort</A>'
    OnAnchorClick = btSortAnchorClick
  end
  object btSelAll: TvHTMLLabel
    Left = 288
    Top = 172
    Width = 50
    Height = 13
    Anchors = [akTop, akRight]
    Caption = '<A NAME=All>Select all</A>'
    OnAnchorClick = btSelAllAnchorClick
  end
  object btUp: TvButton
    Left = 440
    Top = 188
    Width = 32
    Height = 25
    Hint = 'Move selected field up'
    Anchors = [akTop, akRight]
    ImageIndex = 7
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 8
    OnClick = btUpClick
  end
  object btDown: TvButton
    Left = 440
    Top = 218
    Width = 32
    Height = 25
    Hint = 'Move selected field down'
    Anchors = [akTop, akRight]
    ImageIndex = 8
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 9
    OnClick = btDownClick
  end
  object lblResult: TvHTMLLabel
    Left = 8
    Top = 300
    Width = 3
    Height = 13
    Anchors = [akLeft, akBottom]
  end
  object mInfo: TvMemoEx
    Left = 8
    Top = 316
    Width = 464
    Height = 62
    Anchors = [akLeft, akRight, akBottom]
    HighlightedBrushColor = clYellow
    ReadOnly = True
    ScrollBars = ssVertical
    TabOrder = 10
  end
  object btFind: TvButton
    Left = 8
    Top = 388
    Width = 100
    Height = 25
    Hint = 'Start searching'
    Anchors = [akLeft, akBottom]
    Caption = 'Find'
    Default = True
    ImageIndex = 16
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 11
    OnClick = btFindClick
  end
  object btFindNext: TvButton
    Left = 114
    Top = 388
    Width = 100
    Height = 25
    Anchors = [akLeft, akBottom]
    Caption = 'Find next'
    Enabled = False
    ImageIndex = 14
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 12
    OnClick = btFindClick
  end
  object btFindPrev: TvButton
    Left = 220
    Top = 388
    Width = 100
    Height = 25
    Anchors = [akLeft, akBottom]
    Caption = 'Previous'
    Enabled = False
    ImageIndex = 13
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 13
    OnClick = btFindClick
  end
  object btClose: TvButton
    Left = 372
    Top = 388
    Width = 100
    Height = 25
    Hint = 'Close form'
    Anchors = [akRight, akBottom]
    Cancel = True
    Caption = 'Close'
    ImageIndex = 2
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    ModalResult = 2
    TabOrder = 14
  end
end
