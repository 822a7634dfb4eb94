#pragma once
// The one home of what every component's module procedures do. A component's
// procedure of the same name is a one-line wrapper over the function here;
// nothing in src/<component>/ calls the text service, a message box, the
// login's TaskExec or doubles quotes itself (scripts/check-layers refuses it).
// Each function takes what it serves (the login, the connection, the title of
// the component's boxes) from its caller; none reads a component's globals.
//
// Each concern has a header of its own; include the one you use. This header
// includes them all, for a file that uses many.
//
//   concern                              the one function                         header
//   -----------------------------------  ---------------------------------------  ---------------------
//   a component's login, language,       ComponentContext::of (built once from    component_context.h
//     caption key and program name         the session's login), .text, .caption,
//                                          .message; ContextKeeper where the
//                                          login is handed over, not set on a
//                                          session
//   the default language                 kDefaultLanguage, languageOr             language.h
//   the clerk's text by key               text(key, language, params): an empty    texts.h
//                                          language is the default language
//   the text in the host's language      hostText(key)                            texts.h
//   the language of a login              loginLanguage(login)                     texts.h
//   the message box                      showMessage(prompt, ui::Style, title);   messages.h
//                                          answers are ui::Answer; showError
//   a question that asks leave to go on  askYes(prompt, ui::Style, title),        messages.h
//                                          ComponentContext::askYes; an answer
//                                          had through a component's own box
//                                          is judged by givesLeave
//   the busy cursor before a box         restoreOverrideCursor                    messages.h
//   task begin, check, end               runTask(login, code, hostapi::TaskMode,  tasks.h
//                                          TaskRule) (TaskRule::error22Granted
//                                          and the clearing of the login's error
//                                          are parameters); beginEndTask,
//                                          hasTaskRight
//   a right's name in a language         rightName(conn, code, language)          tasks.h
//   GUID texts                           newGuidText(strip, plain),               ids.h
//                                          hostGuidToken, sessionGuid
//   work-table names and instance ids    workTableName, instanceId,               ids.h
//                                          terminalSessionId
//   account options                      accountOption, accountOptionOrDefault,   account_options.h
//                                          accountOptionValue; by id or caption
//                                          accountOptionValueById, ...ByCaption;
//                                          a system's or several at once
//                                          accountOptions, firstAccountOption;
//                                          inside a statement accountOptionIs
//   SQL literals and in-lists            values::sqlLiteral,                      platform/values/
//                                          values::sqlLiteralList                   quoting.h
//   a text put inside a literal handed   values::doubledQuotes                    platform/values/
//     on as text                                                                    quoting.h
//   a field's type as a number, a text  fieldKind                                field_kinds.h
//     or a truth value
//   registry texts                       regString                                registry.h
//   the error log                        writeErrorLog                            error_log.h
//   archive names                        archiveName                              archive_names.h
//   a step that may be passed over       passOver, passOverOrShow                 pass_over.h
//   a list the clerk's data rights       tellRowsHiddenByDataRights               messages.h
//     emptied

#include "common/module/account_options.h"
#include "common/module/archive_names.h"
#include "common/module/component_context.h"
#include "common/module/error_log.h"
#include "common/module/field_kinds.h"
#include "common/module/ids.h"
#include "common/module/language.h"
#include "common/module/messages.h"
#include "common/module/registry.h"
#include "common/module/tasks.h"
#include "common/module/texts.h"
