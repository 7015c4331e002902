// Forward declarations of the window library's classes, for headers that
// name them only through pointers and references.
#pragma once

namespace ui {
// Calling a member, deriving from one of these classes or creating an object needs the full
// definition as well.
class TAction;
class TActionList;
class TApplication;
class TBitBtn;
class TButton;
class TCheckBox;
class TCheckListBox;
class TColorDialog;
class TColumn;
class TComboBox;
class TControl;
class TCustomDBGrid;
class TCustomForm;
class TDateTimePicker;
class TEdit;
class TFileDialog;
class TForm;
class TGroupBox;
class TImage;
class TLabel;
class TListBox;
class TListItem;
class TListView;
class TMainMenu;
class TMemo;
class TMenuItem;
class TOpenDialog;
class TOpenPictureDialog;
class TPageControl;
class TPaintBox;
class TPanel;
class TPopupMenu;
class TProgressBar;
class TRadioButton;
class TSaveDialog;
class TScrollBox;
class TScrollingWinControl;
class TShape;
class TSplitter;
class TStatusBar;
class TStatusPanel;
class TStringGrid;
class TTabSet;
class TTabSheet;
class TTimer;
class TToolBar;
class TToolButton;
// In treeview.h, TTreeNode names TTreeNodes and TTreeView before either is defined, which works
// only because they are declared beforehand.
class TTreeNode;
class TTreeNodes;
class TTreeView;
class TUpDown;
// A base class must be complete, so treeview.h includes controls.h too before deriving TTreeView
// from this.
class TWinControl;
}  // namespace ui
