#pragma once
// User texts by message key in the user's language.

#include <QString>

namespace hostapi {

class TextService {
 public:
  virtual ~TextService() = default;
  // The text of a message key ("Vela.ST.QsKCGLSQL.modmain.03079") in a
  // language region ("zh-cn", "zh-tw", "en-us", any case); simplified Chinese
  // when the language lacks the key; the key itself when no language has it.
  virtual QString GetResString(const QString& key, const QString& languageRegion) const = 0;
  // The statement conversion: a statement as the account database runs it.
  // The host's databases take the statements as written: the statement as
  // it is.
  virtual QString ConvertStatement(const QString& statement) const { return statement; }
};

}  // namespace hostapi
