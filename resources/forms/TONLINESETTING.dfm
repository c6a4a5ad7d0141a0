object OnlineSetting: TOnlineSetting
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  Caption = 'Online Setting'
  ClientHeight = 296
  ClientWidth = 559
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  Position = poMainFormCenter
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 16
    Top = 12
    Width = 43
    Height = 13
    Caption = 'Address:'
  end
  object Label2: TLabel
    Left = 16
    Top = 60
    Width = 96
    Height = 13
    Caption = 'Lang code mapping:'
  end
  object eOnlineTransCfg: TEdit
    Left = 16
    Top = 28
    Width = 525
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    TabOrder = 0
    Text = 'https://translate.google.com/#view=home&op=translate&sl=%orig%&tl=%dest%&text=%text%'
  end
  object mOnlineTransCodeMapping: TMemo
    Left = 16
    Top = 76
    Width = 525
    Height = 168
    Anchors = [akLeft, akTop, akRight, akBottom]
    Lines.Strings = (
      'CSY=CS')
    ScrollBars = ssVertical
    TabOrder = 1
  end
  object btClose: TButton
    Left = 466
    Top = 256
    Width = 75
    Height = 25
    Anchors = [akRight, akBottom]
    Cancel = True
    Caption = 'Close'
    ModalResult = 8
    TabOrder = 2
  end
  object PropSaveMain1: TPropSaveMain
    StdCtrl.Components.Strings = (
      'eOnlineTransCfg'
      'mOnlineTransCodeMapping')
    Left = 264
    Top = 248
  end
end
