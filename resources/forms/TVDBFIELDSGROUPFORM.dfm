inherited vDBFieldsGroupForm: TvDBFieldsGroupForm
  BorderStyle = bsSizeable
  Caption = 'Fields grouping'
  ClientHeight = 440
  ClientWidth = 600
  Constraints.MinHeight = 470
  Constraints.MinWidth = 600
  HelpFile = 'vdbfields.htm'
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
  object lGroups: TLabel
    Left = 8
    Top = 8
    Width = 40
    Height = 13
    Caption = 'Groups:'
  end
  object lblLocked: TLabel
    Left = 150
    Top = 8
    Width = 36
    Height = 13
    Caption = 'Locked'
    Font.Style = [fsBold]
    Visible = False
  end
  object lbGroups: TListBox
    Left = 8
    Top = 24
    Width = 190
    Height = 330
    Anchors = [akLeft, akTop, akBottom]
    ItemHeight = 16
    TabOrder = 0
    OnClick = lbGroupsClick
  end
  object btNewGroup: TvButton
    Left = 8
    Top = 362
    Width = 92
    Height = 25
    Anchors = [akLeft, akBottom]
    Caption = 'New'
    ImageIndex = 18
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 1
    OnClick = btNewGroupClick
  end
  object btDelGroup: TvButton
    Left = 106
    Top = 362
    Width = 92
    Height = 25
    Anchors = [akLeft, akBottom]
    Caption = 'Delete'
    ImageIndex = 19
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 2
    OnClick = btDelGroupClick
  end
  object pnlGroup: TPanel
    Left = 206
    Top = 8
    Width = 386
    Height = 176
    Anchors = [akLeft, akTop, akRight]
    BevelOuter = bvNone
    TabOrder = 3
    object lMergedCellTitle: TLabel
      Left = 0
      Top = 4
      Width = 82
      Height = 13
      Caption = 'Merged cell title:'
    end
    object eMergedCellTitle: TEdit
      Left = 160
      Top = 0
      Width = 226
      Height = 21
      Anchors = [akLeft, akTop, akRight]
      TabOrder = 0
      OnChange = GroupChange
    end
    object lCollapsedGroupTitle: TLabel
      Left = 0
      Top = 32
      Width = 108
      Height = 13
      Caption = 'Collapsed group title:'
    end
    object eCollapsedGroupTitle: TEdit
      Left = 160
      Top = 28
      Width = 226
      Height = 21
      Anchors = [akLeft, akTop, akRight]
      TabOrder = 1
      OnChange = GroupChange
    end
    object lGroupTitleColor: TLabel
      Left = 0
      Top = 60
      Width = 84
      Height = 13
      Caption = 'Group title color:'
    end
    object cgGroupTitleColor: TColorBox
      Left = 160
      Top = 56
      Width = 160
      Height = 22
      ColorStyle = [cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbCustomColor, cbPrettyNames]
      TabOrder = 2
      OnChange = GroupChange
    end
    object btNone1: TvHTMLLabel
      Left = 328
      Top = 60
      Width = 50
      Height = 13
      Caption = '<A NAME=None>Default</A>'
      OnAnchorClick = btNone1AnchorClick
    end
    object lGroupLineColor: TLabel
      Left = 0
      Top = 88
      Width = 82
      Height = 13
      Caption = 'Group line color:'
    end
    object cgGroupLineColor: TColorBox
      Left = 160
      Top = 84
      Width = 160
      Height = 22
      ColorStyle = [cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbCustomColor, cbPrettyNames]
      TabOrder = 3
      OnChange = GroupChange
    end
    object btNone2: TvHTMLLabel
      Left = 328
      Top = 88
      Width = 50
      Height = 13
      Caption = '<A NAME=None>Default</A>'
      OnAnchorClick = btNone2AnchorClick
    end
    object lCollapsedGroupMask: TLabel
      Left = 0
      Top = 116
      Width = 158
      Height = 13
      Caption = 'Content of collapsed group (mask):'
    end
    object eCollapsedGroupMask: TEdit
      Left = 0
      Top = 132
      Width = 290
      Height = 21
      Anchors = [akLeft, akTop, akRight]
      TabOrder = 4
      OnChange = GroupChange
    end
    object btGroupAddMask: TvButton
      Left = 296
      Top = 130
      Width = 90
      Height = 25
      Hint = 'Add selected field to mask'
      Anchors = [akTop, akRight]
      Caption = '<< To mask'
      Enabled = False
      TabOrder = 5
      OnClick = btGroupAddMaskClick
    end
    object lMaskNote: TLabel
      Left = 0
      Top = 158
      Width = 190
      Height = 13
      Caption = 'use <<FieldName>> to add field content'
    end
  end
  object btGroupCollapse: TvButton
    Left = 206
    Top = 184
    Width = 90
    Height = 25
    Caption = 'Collapse'
    TabOrder = 4
    OnClick = btGroupCollapseClick
  end
  object btGroupExpand: TvButton
    Left = 302
    Top = 184
    Width = 90
    Height = 25
    Caption = 'Expand'
    TabOrder = 5
    OnClick = btGroupExpandClick
  end
  object lGroupFields: TLabel
    Left = 206
    Top = 216
    Width = 141
    Height = 13
    Caption = 'Selection of grouped fields:'
  end
  object lbGroupFields: TCheckListBox
    Left = 206
    Top = 232
    Width = 190
    Height = 122
    Anchors = [akLeft, akTop, akBottom]
    ItemHeight = 16
    Style = lbOwnerDrawFixed
    TabOrder = 6
    OnClick = lbGroupFieldsClick
    OnClickCheck = lbGroupFieldsClickCheck
    OnDblClick = lbGroupFieldsDblClick
    OnDrawItem = lbGroupFieldsDrawItem
  end
  object lGroupMaster: TLabel
    Left = 404
    Top = 216
    Width = 66
    Height = 13
    Caption = 'Master field:'
  end
  object cbGroupMaster: TComboBox
    Left = 404
    Top = 232
    Width = 188
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    Style = csDropDownList
    TabOrder = 7
    OnChange = GroupChange
  end
  object chMergedCell: TCheckBox
    Left = 404
    Top = 264
    Width = 188
    Height = 17
    Caption = 'Show merged header'
    TabOrder = 8
    OnClick = chMergedCellClick
  end
  object btDefault: TvHTMLLabel
    Left = 8
    Top = 408
    Width = 110
    Height = 13
    Anchors = [akLeft, akBottom]
    Caption = '<A NAME=Default>Set default groups</A>'
    OnAnchorClick = btDefaultAnchorClick
  end
  object btGroupUpdateAll: TvButton
    Left = 282
    Top = 404
    Width = 97
    Height = 25
    Hint = 'Use changes'
    Anchors = [akRight, akBottom]
    Caption = 'Use'
    ImageIndex = 3
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 9
    OnClick = btGroupUpdateAllClick
  end
  object btOk: TvButton
    Left = 386
    Top = 404
    Width = 97
    Height = 25
    Anchors = [akRight, akBottom]
    Caption = 'Ok'
    Default = True
    ImageIndex = 0
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 10
    OnClick = btOkClick
  end
  object btCancel: TvButton
    Left = 491
    Top = 404
    Width = 97
    Height = 25
    Hint = 'Cancel changes'
    Anchors = [akRight, akBottom]
    Cancel = True
    Caption = 'Cancel'
    ImageIndex = 1
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    ModalResult = 2
    TabOrder = 11
  end
end
