object vDBGridFilterForm: TvDBGridFilterForm
  Left = 0
  Top = 0
  BorderStyle = bsNone
  Caption = 'vDBGridFilterForm'
  ClientHeight = 152
  ClientWidth = 133
  Color = clBtnFace
  Constraints.MinHeight = 150
  Constraints.MinWidth = 128
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  ShowHint = True
  OnCreate = FormCreate
  OnDeactivate = FormDeactivate
  OnDestroy = FormDestroy
  PixelsPerInch = 96
  TextHeight = 13
  object pClient: TPanel
    Left = 0
    Top = 0
    Width = 133
    Height = 152
    Align = alClient
    BevelInner = bvLowered
    TabOrder = 0
    object tbTop: TToolBar
      Left = 2
      Top = 2
      Width = 129
      Height = 22
      ShowCaptions = True
      List = True
      TabOrder = 0
      object tbEnter: TToolButton
        Left = 0
        Top = 0
        Caption = 'Filter...'
        Hint = 'Enter filter condition'
        OnClick = tbEnterClick
      end
      object tbSep: TToolButton
        Left = 50
        Top = 0
        Style = tbsSeparator
      end
      object tbClear: TToolButton
        Left = 58
        Top = 0
        Caption = 'Clear'
        Hint = 'Clear'
        OnClick = tbClearClick
      end
    end
    object CheckBoxList: TvCheckListBox
      Left = 2
      Top = 24
      Width = 129
      Height = 83
      Align = alClient
      CheckboxUpdateMode = chmItemDblClick
      ItemHeight = 16
      Style = lbOwnerDrawFixed
      TabOrder = 1
      OnClickCheck = CheckBoxListClickCheck
      OnDrawItem = CheckBoxListDrawItem
    end
    object chAnd: TCheckBox
      Left = 2
      Top = 107
      Width = 129
      Height = 17
      Align = alBottom
      Caption = 'Add to act. filter'
      TabOrder = 2
    end
    object pBtn: TPanel
      Left = 2
      Top = 124
      Width = 129
      Height = 26
      Align = alBottom
      BevelOuter = bvNone
      TabOrder = 3
      object btOk: TButton
        Left = 4
        Top = 2
        Width = 58
        Height = 22
        Caption = 'Ok'
        Default = True
        TabOrder = 0
        OnClick = btOkClick
      end
      object btCancel: TButton
        Left = 66
        Top = 2
        Width = 58
        Height = 22
        Cancel = True
        Caption = 'Cancel'
        TabOrder = 1
        OnClick = btCancelClick
      end
    end
  end
end
