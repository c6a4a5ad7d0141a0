object vDBToolBar: TvDBToolBar
  Left = 0
  Top = 0
  Width = 427
  Height = 22
  Align = alTop
  AutoSize = True
  ParentShowHint = False
  ShowHint = True
  TabOrder = 0
  object vDBtbTool: TToolBar
    Left = 0
    Top = 0
    Width = 427
    Height = 22
    Align = alLeft
    AutoSize = True
    DisabledImages = vImages.ImgDis
    DrawingStyle = dsGradient
    EdgeBorders = []
    GradientEndColor = clSilver
    GradientStartColor = clWhite
    Images = vImages.ImgEna
    Transparent = True
    Wrapable = False
    object tbFind: TToolButton
      Left = 0
      Top = 0
      Action = vDBAction.acoFind
    end
    object tbSep1: TToolButton
      Left = 23
      Top = 0
      Width = 8
      Style = tbsSeparator
    end
    object tbSort1: TToolButton
      Left = 31
      Top = 0
      Action = vDBAction.acsSort1
    end
    object tbSort2: TToolButton
      Left = 54
      Top = 0
      Action = vDBAction.acsSort2
    end
    object tbSortDlg: TToolButton
      Left = 77
      Top = 0
      Action = vDBAction.acsSortDlg
      DropdownMenu = vDBAction.pmSortList
      Style = tbsDropDown
    end
    object tbSep2: TToolButton
      Left = 113
      Top = 0
      Width = 8
      Style = tbsSeparator
    end
    object tbFilterSel: TToolButton
      Left = 121
      Top = 0
      Action = vDBAction.acfFilterSel
      DropdownMenu = vDBAction.pmFilterSel
      Style = tbsDropDown
    end
    object tbFilterForm: TToolButton
      Left = 157
      Top = 0
      Action = vDBAction.acfFilterForm
    end
    object tbFilter: TToolButton
      Left = 180
      Top = 0
      Action = vDBAction.acfFilter
      DropdownMenu = vDBAction.pmFilterList
      Style = tbsDropDown
    end
    object tbSep3: TToolButton
      Left = 216
      Top = 0
      Width = 8
      Style = tbsSeparator
    end
    object tbColumns: TToolButton
      Left = 224
      Top = 0
      Action = vDBAction.accColumns
      DropdownMenu = vDBAction.pmColumnWidth
      Style = tbsDropDown
    end
    object tbProperties: TToolButton
      Left = 260
      Top = 0
      Action = vDBAction.acoProperties
    end
    object tbSep4: TToolButton
      Left = 283
      Top = 0
      Width = 8
      Style = tbsSeparator
    end
    object tbCopyCell: TToolButton
      Left = 291
      Top = 0
      Action = vDBAction.acoCopyCell
      DropdownMenu = vDBAction.pmCopyData
      Style = tbsDropDown
    end
    object tbExport: TToolButton
      Left = 327
      Top = 0
      Action = vDBAction.acoExport
    end
    object tbPrint: TToolButton
      Left = 350
      Top = 0
      Action = vDBAction.acoPrint
    end
    object tbPrintDirect: TToolButton
      Left = 373
      Top = 0
      Action = vDBAction.acoPrintDirect
    end
    object tbSep5: TToolButton
      Left = 396
      Top = 0
      Width = 8
      Style = tbsSeparator
    end
    object tbRefresh: TToolButton
      Left = 404
      Top = 0
      Action = vDBAction.acoRefresh
    end
  end
end
