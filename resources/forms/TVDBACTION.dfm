object vDBAction: TvDBAction
  OnCreate = DataModuleCreate
  Height = 300
  Width = 400
  object ActList: TActionList
    Images = vImages.ImgEna
    OnUpdate = ActListUpdate
    Left = 24
    Top = 16
    object acoCopyCell: TAction
      Category = 'Copy'
      Caption = 'Copy selected value'
      Hint = 'Copy selected value'
      ImageIndex = 0
      Tag = 49
      OnExecute = acoCopyCellExecute
    end
    object aceView: TAction
      Category = 'Edit'
      Caption = 'Show'
      Hint = 'Show selected record'
      ImageIndex = 2
    end
    object aceEdit: TAction
      Category = 'Edit'
      Caption = 'Edit'
      Hint = 'Edit selected record'
      ImageIndex = 3
      ShortCut = 113
      Tag = 355
      OnExecute = aceAddExecute
    end
    object aceAdd: TAction
      Category = 'Edit'
      Caption = 'New'
      Hint = 'Insert new record'
      ImageIndex = 4
      ShortCut = 16462
      Tag = 251
      OnExecute = aceAddExecute
    end
    object aceDuplic: TAction
      Category = 'Edit'
      Caption = 'Duplicate'
      Hint = 'Duplicate selected record'
      ImageIndex = 5
      ShortCut = 16461
      Tag = 255
      OnExecute = aceAddExecute
    end
    object aceDelete: TAction
      Category = 'Edit'
      Caption = 'Delete'
      Hint = 'Delete selected record'
      ImageIndex = 6
      ShortCut = 16430
      Tag = 455
      OnExecute = aceAddExecute
    end
    object aceSave: TAction
      Category = 'Edit'
      Caption = 'Save'
      Hint = 'Save record'
      ImageIndex = 7
      ShortCut = 16467
      Tag = 215
      OnExecute = aceAddExecute
    end
    object aceSaveAdd: TAction
      Category = 'Edit'
      Caption = 'Save and new'
      Hint = 'Save record and add new one'
      ImageIndex = 8
      ShortCut = 16471
      Tag = 215
      OnExecute = aceAddExecute
    end
    object aceCancel: TAction
      Category = 'Edit'
      Caption = 'Cancel'
      Hint = 'Cancel changes'
      ImageIndex = 9
      Tag = 215
      OnExecute = aceAddExecute
    end
    object acoFind: TAction
      Category = 'Other'
      Caption = 'Find record...'
      Hint = 'Find record...'
      ImageIndex = 10
      ShortCut = 16454
      Tag = 49
      OnExecute = acoFindExecute
    end
    object acfFilterSel: TAction
      Category = 'Filter'
      Caption = 'Filter by selection'
      Hint = 'Filter by selection'
      ImageIndex = 12
      ShortCut = 16466
      Tag = 49
      OnExecute = acfFilterSelExecute
    end
    object acfFilterSelAnd: TAction
      Category = 'Filter'
      Caption = 'Filter AND filter by selection'
      Hint = 'Filter AND filter by selection'
      ImageIndex = 13
      ShortCut = 16457
      Tag = 49
      OnExecute = acfFilterSelExecute
    end
    object acfFilterSelOr: TAction
      Category = 'Filter'
      Caption = 'Filter OR filter by selection'
      Hint = 'Filter OR filter by selection'
      ImageIndex = 15
      ShortCut = 16463
      Tag = 49
      OnExecute = acfFilterSelExecute
    end
    object acfFilterDlg: TAction
      Category = 'Filter'
      Caption = 'Filter by value selection'
      Hint = 'Enter filter by value selection from list'
      ImageIndex = 16
      ShortCut = 49234
      Tag = 49
      OnExecute = acfFilterSelExecute
    end
    object acfFilterForm: TAction
      Category = 'Filter'
      Caption = 'Enter filter manually...'
      Hint = 'Enter filter manually...'
      ImageIndex = 17
      Tag = 49
      OnExecute = acfFilterSelExecute
    end
    object acfFilter: TAction
      Category = 'Filter'
      Caption = 'Switch filter on/off'
      Hint = 'Switch filter on/off'
      ImageIndex = 18
      ShortCut = 16465
      Tag = 49
      OnExecute = acfFilterSelExecute
    end
    object accColumns: TAction
      Category = 'Column'
      Caption = 'Fields selection and properties...'
      Hint = 'Fields selection and properties...'
      ImageIndex = 21
      ShortCut = 49219
      Tag = 49
      OnExecute = accColumnsExecute
    end
    object acsSort1: TAction
      Category = 'Sort'
      Caption = 'Sort data ascending'
      Hint = 'Sort data ascending'
      ImageIndex = 22
      ShortCut = 16468
      Tag = 49
      OnExecute = acsSort1Execute
    end
    object acsSort2: TAction
      Category = 'Sort'
      Caption = 'Sort data descending'
      Hint = 'Sort data descending'
      ImageIndex = 23
      Tag = 49
      OnExecute = acsSort1Execute
    end
    object acsSort3: TAction
      Category = 'Sort'
      Caption = 'Sort data according additional column'
      Hint = 'Sort data according additional column'
      ImageIndex = 24
      ShortCut = 24660
      Tag = 49
      OnExecute = acsSort1Execute
    end
    object acsSortDlg: TAction
      Category = 'Sort'
      Caption = 'Set sorting in dialog...'
      Hint = 'Set sorting in dialog'
      ImageIndex = 25
      ShortCut = 49236
      Tag = 49
      OnExecute = acsSortDlgExecute
    end
    object acoExport: TAction
      Category = 'Other'
      Caption = 'Export data...'
      Hint = 'Export data...'
      ImageIndex = 27
      Tag = 1049
      OnExecute = acoExportExecute
    end
    object acoPrint: TAction
      Category = 'Other'
      Caption = 'Print data to RTF...'
      Hint = 'Print data to RTF file...'
      ImageIndex = 28
      Tag = 1049
      OnExecute = acoPrintExecute
    end
    object acoPrintDirect: TAction
      Category = 'Other'
      Caption = 'Print data...'
      Hint = 'Print data...'
      ImageIndex = 29
      Tag = 1049
      OnExecute = acoPrintDirectExecute
    end
    object acoRefresh: TAction
      Category = 'Other'
      Caption = 'Refresh data'
      Hint = 'Refresh data'
      ImageIndex = 30
      ShortCut = 116
      Tag = 49
      OnExecute = acoRefreshExecute
    end
    object acoClose: TAction
      Category = 'Other'
      Caption = 'Close'
      Hint = 'Close window'
      ImageIndex = 31
      Tag = 48
      OnExecute = acoCloseExecute
    end
    object accWidthAuto: TAction
      Category = 'Column'
      Caption = 'Align columns to window (automatic width)'
      Hint = 'Align columns to window (automatic width)'
      ImageIndex = 32
      Tag = 49
      OnExecute = accWidthAutoExecute
    end
    object accWidthSame: TAction
      Category = 'Column'
      Caption = 'Align columns to window (same width)'
      Hint = 'Align columns to window (same width)'
      ImageIndex = 34
      Tag = 49
      OnExecute = accWidthSameExecute
    end
    object accWidthData: TAction
      Category = 'Column'
      Caption = 'Width according data length'
      Hint = 'Width according data length'
      ImageIndex = 35
      Tag = 49
      OnExecute = accWidthDataExecute
    end
    object accWidthDefault: TAction
      Category = 'Column'
      Caption = 'Restore default columns width'
      Hint = 'Restore default columns width'
      ImageIndex = 36
      Tag = 49
      OnExecute = accWidthDefaultExecute
    end
    object acsSortNone: TAction
      Category = 'Sort'
      Caption = 'Cancel data sorting'
      Hint = 'Cancel data sorting'
      ImageIndex = 26
      Tag = 49
      OnExecute = acsSortNoneExecute
    end
    object acfFilterSave: TAction
      Category = 'Filter'
      Caption = 'Save actual filter...'
      Hint = 'Save actual filter...'
      ImageIndex = 19
      Tag = 49
      OnExecute = acfFilterSelExecute
    end
    object acfFilterLoad: TAction
      Category = 'Filter'
      Caption = 'Stored filters...'
      Hint = 'Stored filters...'
      ImageIndex = 20
      ShortCut = 16460
      Tag = 49
      OnExecute = acfFilterSelExecute
    end
    object aceAutoEdit: TAction
      Category = 'Edit'
      Caption = 'Automatic start of editing'
      Hint = 'Automatic start of editing'
      ImageIndex = 38
      ShortCut = 16453
      Tag = 351
      OnExecute = aceAddExecute
    end
    object acoImport: TAction
      Category = 'Other'
      Caption = 'Import data...'
      Hint = 'Import data...'
      ImageIndex = 39
      OnExecute = acoOtherActionExecute
    end
    object acoBatchEdit: TAction
      Category = 'Other'
      Caption = 'Batch updates...'
      Hint = 'Batch updates...'
      ImageIndex = 40
      OnExecute = acoOtherActionExecute
    end
    object accDefaultGrid: TAction
      Category = 'Column'
    end
    object acoProperties: TAction
      Category = 'Props'
      Caption = 'Table properties...'
      Hint = 'Table properties...'
      ImageIndex = 41
      ShortCut = 16450
      Tag = 49
      OnExecute = acoPropertiesExecute
    end
    object acoOtherAction: TAction
      Category = 'Other'
      OnExecute = acoOtherActionExecute
    end
    object acoColor: TAction
      Category = 'Props'
      Caption = 'Highlight of records...'
      Hint = 'Highlight of records...'
      ImageIndex = 42
      Tag = 49
      OnExecute = acoColorExecute
    end
    object acoCopyRow: TAction
      Category = 'Copy'
      Caption = 'Copy selected row'
      Hint = 'Copy selected row'
      ImageIndex = 43
      Tag = 49
      OnExecute = acoCopyRowExecute
    end
    object acoCopyCol: TAction
      Category = 'Copy'
      Caption = 'Copy selected column'
      Hint = 'Copy selected column'
      ImageIndex = 45
      Tag = 49
      OnExecute = acoCopyColExecute
    end
    object acoCopyAll: TAction
      Category = 'Copy'
      Caption = 'Copy entire table'
      Hint = 'Copy entire table'
      ImageIndex = 46
      Tag = 49
      OnExecute = acoCopyAllExecute
    end
    object acoCopyIncTitle: TAction
      Category = 'Copy'
      Caption = 'Copy title row as well'
      Hint = 'Copy title row as well'
      Tag = 49
      AutoCheck = True
    end
    object acoCopyIncHidden: TAction
      Category = 'Copy'
      Caption = 'Copy hidden columns as well'
      Hint = 'Copy hidden columns as well'
      Tag = 49
      AutoCheck = True
    end
    object acePasteUpdate: TAction
      Category = 'Edit'
      Caption = 'Update current records from clipboard'
      Hint = 'Update current records by data from clipboard'
      ImageIndex = 47
      ShortCut = 49237
      Tag = 355
      OnExecute = acePasteAddExecute
    end
    object acePasteAdd: TAction
      Category = 'Edit'
      Caption = 'Paste new records from clipboard'
      Hint = 'Paste new records from clipboard'
      ImageIndex = 48
      ShortCut = 49238
      Tag = 251
      OnExecute = acePasteAddExecute
    end
    object accColumnGroupping: TAction
      Category = 'Column'
      Caption = 'Group columns'
      Hint = 'Group columns'
      ShortCut = 24647
      Tag = 49
      AutoCheck = True
      OnExecute = accColumnGrouppingExecute
    end
    object accColumnGroups: TAction
      Category = 'Column'
      Caption = 'Group settings'
      Hint = 'Group settings'
      ImageIndex = 37
      ShortCut = 49223
      Tag = 49
      OnExecute = accColumnGroupsExecute
    end
  end
  object pmDBAction: TPopupMenu
    Images = vImages.ImgEna
    OnPopup = pmDBActionPopup
    object mnEdit1: TMenuItem
      Caption = 'Record'
      ImageIndex = 11
      object mnEditEdit: TMenuItem
        Action = aceEdit
      end
      object mnEditN1: TMenuItem
        Caption = '-'
      end
      object mnEditAdd: TMenuItem
        Action = aceAdd
      end
      object mnEditDuplic: TMenuItem
        Action = aceDuplic
      end
      object mnEditN2: TMenuItem
        Caption = '-'
      end
      object mnEditDelete: TMenuItem
        Action = aceDelete
      end
      object mnEditSave: TMenuItem
        Action = aceSave
      end
      object mnEditSaveAdd: TMenuItem
        Action = aceSaveAdd
      end
      object mnEditCancel: TMenuItem
        Action = aceCancel
      end
      object mnEditN3: TMenuItem
        Caption = '-'
      end
      object mnEditAutoEdit: TMenuItem
        Action = aceAutoEdit
        AutoCheck = True
      end
      object mnEditPasteUpdate: TMenuItem
        Action = acePasteUpdate
      end
      object mnEditPasteAdd: TMenuItem
        Action = acePasteAdd
      end
    end
    object mnN1: TMenuItem
      Caption = '-'
    end
    object mnFind1: TMenuItem
      Action = acoFind
    end
    object mnSort1: TMenuItem
      Caption = 'Sorting of data'
      ImageIndex = 33
      object mnSortAsc: TMenuItem
        Action = acsSort1
      end
      object mnSortDesc: TMenuItem
        Action = acsSort2
      end
      object mnSortAdd: TMenuItem
        Action = acsSort3
      end
      object mnSortN1: TMenuItem
        Caption = '-'
      end
      object mnSortDlg: TMenuItem
        Action = acsSortDlg
      end
      object mnSortNone: TMenuItem
        Action = acsSortNone
      end
    end
    object mnFilter1: TMenuItem
      Caption = 'Filter data'
      ImageIndex = 14
      object mnFilterSel: TMenuItem
        Action = acfFilterSel
      end
      object mnFilterSelAnd: TMenuItem
        Action = acfFilterSelAnd
      end
      object mnFilterSelOr: TMenuItem
        Action = acfFilterSelOr
      end
      object mnFilterN1: TMenuItem
        Caption = '-'
      end
      object mnFilterDlg: TMenuItem
        Action = acfFilterDlg
      end
      object mnFilterForm: TMenuItem
        Action = acfFilterForm
      end
      object mnFilterN2: TMenuItem
        Caption = '-'
      end
      object mnFilterOnOff: TMenuItem
        Action = acfFilter
      end
      object mnFilterN3: TMenuItem
        Caption = '-'
      end
      object mnFilterSave: TMenuItem
        Action = acfFilterSave
      end
      object mnFilterLoad: TMenuItem
        Action = acfFilterLoad
      end
    end
    object mnN2: TMenuItem
      Caption = '-'
    end
    object mnColumns1: TMenuItem
      Caption = 'Columns setting'
      ImageIndex = 37
      object mnColColumns: TMenuItem
        Action = accColumns
      end
      object mnColN1: TMenuItem
        Caption = '-'
      end
      object mnColWidthAuto: TMenuItem
        Action = accWidthAuto
      end
      object mnColWidthSame: TMenuItem
        Action = accWidthSame
      end
      object mnColWidthData: TMenuItem
        Action = accWidthData
      end
      object mnColWidthDefault: TMenuItem
        Action = accWidthDefault
      end
      object mnColN2: TMenuItem
        Caption = '-'
      end
      object mnColGroupping: TMenuItem
        Action = accColumnGroupping
        AutoCheck = True
      end
      object mnColGroups: TMenuItem
        Action = accColumnGroups
      end
    end
    object mnProperties1: TMenuItem
      Action = acoProperties
    end
    object mnColors1: TMenuItem
      Action = acoColor
    end
    object mnN3: TMenuItem
      Caption = '-'
    end
    object mnCopyData1: TMenuItem
      Caption = 'Copy data'
      ImageIndex = 1
      object mnCopyCol: TMenuItem
        Action = acoCopyCol
      end
      object mnCopyRow: TMenuItem
        Action = acoCopyRow
      end
      object mnCopyAll: TMenuItem
        Action = acoCopyAll
      end
      object mnCopyN1: TMenuItem
        Caption = '-'
      end
      object mnCopyIncTitle: TMenuItem
        Action = acoCopyIncTitle
        AutoCheck = True
      end
      object mnCopyIncHidden: TMenuItem
        Action = acoCopyIncHidden
        AutoCheck = True
      end
    end
    object mnExportData1: TMenuItem
      Caption = 'Export and update data'
      ImageIndex = 44
      object mnExpExport: TMenuItem
        Action = acoExport
      end
      object mnExpPrint: TMenuItem
        Action = acoPrint
      end
      object mnExpPrintDirect: TMenuItem
        Action = acoPrintDirect
      end
      object mnExpN1: TMenuItem
        Caption = '-'
      end
      object mnExpBatchEdit: TMenuItem
        Action = acoBatchEdit
      end
      object mnExpImport: TMenuItem
        Action = acoImport
      end
    end
    object mnRefresh1: TMenuItem
      Action = acoRefresh
    end
  end
  object pmFilterSel: TPopupMenu
    Images = vImages.ImgEna
    object mnFilterSelAnd2: TMenuItem
      Action = acfFilterSelAnd
    end
    object mnFilterSelOr2: TMenuItem
      Action = acfFilterSelOr
    end
  end
  object pmFilterList: TPopupMenu
    Images = vImages.ImgEna
    AutoHotkeys = maManual
    AutoLineReduction = maManual
    OnPopup = pmFilterListPopup
    object mnFilterSave2: TMenuItem
      Action = acfFilterSave
    end
    object mnFilterLoad2: TMenuItem
      Action = acfFilterLoad
    end
    object mnFilterTemp2: TMenuItem
      Caption = '-'
    end
  end
  object pmColumnWidth: TPopupMenu
    Images = vImages.ImgEna
    object mnWidthAuto2: TMenuItem
      Action = accWidthAuto
    end
    object mnWidthSame2: TMenuItem
      Action = accWidthSame
    end
    object mnWidthData2: TMenuItem
      Action = accWidthData
    end
    object mnWidthN2: TMenuItem
      Caption = '-'
    end
    object mnWidthDefault2: TMenuItem
      Action = accWidthDefault
    end
  end
  object pmSortList: TPopupMenu
    Images = vImages.ImgEna
    AutoHotkeys = maManual
    AutoLineReduction = maManual
    OnPopup = pmSortListPopup
    object mnSortTemp2: TMenuItem
      Caption = '...'
      OnClick = mnSortTemp2Click
    end
  end
  object pmCopyData: TPopupMenu
    Images = vImages.ImgEna
    object mnCopyCol2: TMenuItem
      Action = acoCopyCol
    end
    object mnCopyRow2: TMenuItem
      Action = acoCopyRow
    end
    object mnCopyAll2: TMenuItem
      Action = acoCopyAll
    end
    object mnCopyN2: TMenuItem
      Caption = '-'
    end
    object mnCopyIncTitle2: TMenuItem
      Action = acoCopyIncTitle
      AutoCheck = True
    end
    object mnCopyIncHidden2: TMenuItem
      Action = acoCopyIncHidden
      AutoCheck = True
    end
  end
end
