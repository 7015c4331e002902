// Window descriptions: forms and their components as text, loaded by
// property name through the type information.
//
//   object MainForm: TMainForm
//     Caption = 'Grain moisture'          strings: '...' ('' for a quote),
//     Left = 10                             #233 character codes, joined by +
//     Color = clBtnFace                   identifiers: enumeration values,
//     Font.Style = [fsBold]                 True/False, colours, events,
//     OnCreate = FormCreate                 component names
//     Lines = ('first' 'second')          sets in brackets, string lists in
//     object Panel1: TPanel                 parentheses, collections as
//       Align = alTop                       <item Prop = v end item ... end>;
//       object Logo: TImage               a picture property takes a file
//         Picture = 'pictures/en.png'       name, relative to the folder of
//       end                                 the description (LoadFormText:
//                                           FormsFolder())
//       object Button1: TButton
//         OnClick = Button1Click          events name a published method
//       end                                 of the form
//     end
//   end
//
// Lines starting with // are comments. The root object is the form itself;
// nested objects are created through the class registry, owned by the form,
// placed on the enclosing control, and stored in the form's published field
// of the same name when it has one.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace ui {

using rtl::String;

struct TFormProperty;

// One object block of a description.
struct TFormObject {
  String Name;
  String ClassName;
  int Line = 0;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};

enum TFormValueKind { fvString, fvInteger, fvFloat, fvIdent, fvSet, fvList, fvCollection };

struct TFormValue {
  TFormValueKind Kind = fvString;
  String Text;                    // strings, numbers as written, identifiers
  std::vector<TFormValue> Items;  // sets (identifiers) and lists
  std::vector<std::vector<TFormProperty>> CollectionItems;
};

struct TFormProperty {
  String Name;  // may be a path: Font.Style
  TFormValue Value;
  int Line = 0;
};

// Parses a description; raises rtl::EFilerError "<source>(<line>): <what>".
TFormObject ParseFormText(const String& text, const String& sourceName = String());

// Loads a description into `root` (a form or another component that owns
// what it describes). The root's class must be the one named. Raises
// rtl::EFilerError (with the line) for unknown classes, properties, values
// or methods.
void LoadFormText(rtl::TComponent* root, const String& text, const String& sourceName = String());
void LoadFormFile(rtl::TComponent* root, const String& fileName);

// The file TCustomForm::InitForm(name) loads: `name` itself when such a
// file exists, else <name>.form in FormsFolder() (forms.h).
String FormFile(const String& name);

// Checks a description file against the type information without making
// anything from it: the text, the class of the root (`rootClass` or one of
// its ancestors) and of every object, each object's own property names and
// the methods its events name. Raises what LoadFormFile would raise for the
// same fault (EFOpenError, or EFilerError with the line). Values, names of
// other components and properties of sub-objects (Font.Style) are left to
// the load.
void CheckFormFile(const rtl::TClassInfo* rootClass, const String& fileName);

}  // namespace ui
