object Form2: TForm2
  Caption = 'Settings'
  object chAutoSave: TCheckBox
    Caption = 'Save automatically'
  end
  object lblFolder: TLabel
    Caption = 'Folder for backups:'
  end
  object btClose: TButton
    Caption = 'Close'
  end
end
