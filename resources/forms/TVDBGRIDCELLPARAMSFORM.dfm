inherited vDBGridCellParamsForm: TvDBGridCellParamsForm
  BorderStyle = bsSizeable
  Caption = 'Conditions for colored records'
  ClientHeight = 380
  ClientWidth = 860
  Constraints.MinHeight = 300
  Constraints.MinWidth = 600
  HelpFile = 'vdbcellparamscond.htm'
  OnClose = FormClose
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  inherited vDlgImgEna: TvImageListEx
    StoreToDFM = False
  end
  inherited vDlgImgDis: TvImageListEx
    StoreToDFM = False
  end
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 100
    Height = 13
    Caption = 'List of conditions:'
  end
  object grCond: TvStringGridEd
    Left = 8
    Top = 24
    Width = 718
    Height = 272
    Anchors = [akLeft, akTop, akRight, akBottom]
    ColCount = 13
    DefaultRowHeight = 18
    FixedCols = 0
    RowCount = 2
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goEditing]
    TabOrder = 0
    OnCanEdit = grCondCanEdit
    OnEllipsisClicked = grCondEllipsisClicked
    OnFinishCellEditing = grCondFinishCellEditing
    OnGetCellParams = grCondGetCellParams
    OnPicklistDropdown = grCondPicklistDropdown
    Columns = <
      item
        ReadOnly = True
        Width = 11
      end
      item
        ButtonStyle = sgbDropDownList
        DropDownRows = 15
        TitleCaption = 'Field'
        Width = 110
      end
      item
        ButtonStyle = sgbDropDownList
        TitleCaption = 'Sign'
        Width = 70
      end
      item
        ButtonStyle = sgbEllipsis
        TitleCaption = 'Value'
        Width = 110
      end
      item
        ButtonStyle = sgbDropDownList
        TitleCaption = 'Action'
        Width = 50
      end
      item
        ButtonStyle = sgbDropDownColor
        DropDownListCanDelete = True
        TitleCaption = 'Font color'
        Width = 80
      end
      item
        ButtonStyle = sgbDropDownColor
        DropDownListCanDelete = True
        TitleCaption = 'Background color'
        Width = 100
      end
      item
        ButtonStyle = sgbCheckbox
        CheckBoxTrueValue = '1'
        CheckBoxFalseValue = '0'
        TitleAlignment = taCenter
        TitleCaption = 'Bold'
        Width = 36
      end
      item
        ButtonStyle = sgbCheckbox
        CheckBoxTrueValue = '1'
        CheckBoxFalseValue = '0'
        TitleAlignment = taCenter
        TitleCaption = 'Whole row'
        Width = 64
      end
      item
        ButtonStyle = sgbDropDownDataImage
        DropDownListCanDelete = True
        TitleAlignment = taCenter
        TitleCaption = 'Icon'
        Width = 40
      end
      item
        TitleCaption = 'Shown text (+)'
        Width = 90
      end
      item
        ButtonStyle = sgbCheckbox
        CheckBoxTrueValue = '1'
        CheckBoxFalseValue = '0'
        TitleAlignment = taCenter
        TitleCaption = 'Stop if true'
        Width = 70
      end
      item
        ButtonStyle = sgbCheckbox
        CheckBoxTrueValue = '1'
        CheckBoxFalseValue = '0'
        TitleAlignment = taCenter
        TitleCaption = 'Skip'
        Width = 36
      end>
  end
  object Label2: TLabel
    Left = 740
    Top = 24
    Width = 116
    Height = 13
    Anchors = [akTop, akRight]
    Caption = 'Move of condition:'
  end
  object btUp: TvButton
    Left = 740
    Top = 40
    Width = 32
    Height = 25
    Hint = 'Move selected row up'
    Anchors = [akTop, akRight]
    ImageIndex = 7
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 1
    OnClick = btUpClick
  end
  object btDown: TvButton
    Left = 776
    Top = 40
    Width = 32
    Height = 25
    Hint = 'Move selected row down'
    Anchors = [akTop, akRight]
    ImageIndex = 8
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 2
    OnClick = btDownClick
  end
  object Label3: TLabel
    Left = 740
    Top = 80
    Width = 116
    Height = 13
    Anchors = [akTop, akRight]
    Caption = 'Delete of condition:'
  end
  object btDel: TvButton
    Left = 740
    Top = 96
    Width = 96
    Height = 25
    Hint = 'Delete selected row'
    Anchors = [akTop, akRight]
    Caption = 'Clear'
    ImageIndex = 20
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 3
    OnClick = btDelClick
  end
  object btDelAll: TvButton
    Left = 740
    Top = 126
    Width = 96
    Height = 25
    Hint = 'Delete all rows'
    Anchors = [akTop, akRight]
    Caption = 'All'
    ImageIndex = 21
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 4
    OnClick = btDelAllClick
  end
  object lNote: TvHTMLLabel
    Left = 8
    Top = 302
    Width = 734
    Height = 30
    Anchors = [akLeft, akRight, akBottom]
    AutoSize = False
    Caption = 'Icon: <B>#</B> ... use field value as icon index <BR>Shown text: <B>+</B> ... show original field value'
  end
  object btUse: TvButton
    Left = 8
    Top = 347
    Width = 97
    Height = 25
    Hint = 'Use entered conditions'
    Anchors = [akLeft, akBottom]
    Caption = 'Use'
    ImageIndex = 3
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 5
    OnClick = btUseClick
  end
  object btOk: TvButton
    Left = 650
    Top = 347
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
    TabOrder = 6
    OnClick = btOkClick
  end
  object btCancel: TvButton
    Left = 755
    Top = 347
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
    TabOrder = 7
  end
  object GridsPropSave1: TGridsPropSave
    Components.Strings = (
      'grCond')
    PropSaveMain = vDlgPropSave
    StoreStrings = False
    StoreRowColCount = False
    Left = 136
    Top = 8
  end
end
