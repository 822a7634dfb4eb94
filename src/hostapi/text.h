#pragma once
// User texts by message key in the user's language.

#include <QString>
#include <QStringList>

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
  // The text of a key with parameters: each "%1", "%2" ... "%9" of the text
  // stands for the parameter of that number (in one pass, so that a
  // parameter holding "%2" stays as it is); a number without a parameter is
  // left as it stands.
  virtual QString GetResStringWithParams(const QString& key, const QString& languageRegion,
                                         const QStringList& params) const;
};

}  // namespace hostapi
