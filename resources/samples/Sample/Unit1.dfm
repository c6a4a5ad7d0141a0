object Form1: TForm1
  Left = 0
  Top = 0
  Caption = 'Customers'
  ClientHeight = 240
  ClientWidth = 360
  object lblName: TLabel
    Left = 8
    Top = 12
    Caption = 'Name:'
  end
  object edName: TEdit
    Left = 80
    Top = 8
    Width = 200
    Hint = 'Name of the customer'
    Text = ''
  end
  object rgKind: TRadioGroup
    Left = 8
    Top = 40
    Caption = 'Kind'
    Items.Strings = (
      'Person'
      'Company')
  end
  object btOK: TButton
    Left = 200
    Top = 200
    Caption = 'OK'
  end
  object btCancel: TButton
    Left = 280
    Top = 200
    Caption = 'Cancel'
  end
end
