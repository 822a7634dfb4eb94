#pragma once
// The message box and the question that asks the clerk's leave: the one way
// a component shows a box. Styles and answers are ui:: names
// (src/platform/ui/services.h).

#include <QString>

#include <exception>

namespace modsvc {

// The message key of the title the stock components give their boxes.
inline constexpr char kMessageTitleKey[] = "Vela.ST.QsKCGLSQL.frmvaliddate.01175";

// A message box: `style` is a sum of ui::Style values, the answer a ui::Answer
// (ui::NoAnswer when no box could be shown: a screen service that fails is
// written to the log and answers so). Never throws.
int showMessage(const QString& prompt, int style, const QString& title);

// A question that asks the clerk's leave to go on with something he cannot
// take back from the box (a save that changes stock, reservations or
// documents, lines or unsaved work thrown away): true only when he pressed
// the button that gives it, Yes in a box with one, OK in one of OK and
// Cancel. Every other answer is a refusal: No or Cancel, a box that could not
// be shown, a screen service that fails, an answer the box has no button for.
// A box of a style that asks nothing (OK only, Retry and Cancel, ...) gives no
// leave. Never throws.
bool askYes(const QString& prompt, int style, const QString& title);
// Whether `answer`, had from a box of `style`, gives leave, as askYes judges
// it: for a question asked through a component's own message procedure.
bool givesLeave(int answer, int style);

// A list filtered by the clerk's data rights that shows no row although
// `hidden` rows passed its filter: he is told that his data rights hide them,
// since an empty list alone reads as "there are none". Nothing when `hidden`
// is 0 or less.
void tellRowsHiddenByDataRights(qlonglong hidden, const QString& title);

// An unexpected error's description in a box with OK only.
void showError(const std::exception& error, const QString& title);

// Takes back the busy cursor before a box: the last one set, or (`every`)
// all of them. Nothing without a graphical application.
void restoreOverrideCursor(bool every);

}  // namespace modsvc
