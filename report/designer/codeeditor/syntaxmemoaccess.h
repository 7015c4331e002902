// How the code editor shows itself to the desktop's accessibility
// interface: an editable, multi-line text with its caret and selection.
#pragma once

namespace rpt {

class TrptSyntaxMemo;

// Makes the editor's widget report itself as editable text from now on.
void rptMakeSyntaxMemoAccessible(TrptSyntaxMemo* memo);
// Tell a listening reader that the text changed, or the caret moved.
void rptNotifySyntaxMemoText(TrptSyntaxMemo* memo);
void rptNotifySyntaxMemoCaret(TrptSyntaxMemo* memo);

}  // namespace rpt
