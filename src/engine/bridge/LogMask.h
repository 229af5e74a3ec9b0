#pragma once
// Makes platform data safe to log. Replies and arguments that cross the bridge can carry e-mail
// addresses, tokens, account ids and verification codes; a log line gets the text with those
// replaced, everything else unchanged (so a malformed reply still shows what was wrong with it).
//
//   MaskSecrets(R"({"code":0,"token":"abc123","mail":"alice@example.com"})")
//     == R"({"code":0,"token":"***","mail":"***"})"
//   MaskSecrets("send to alice@example.com") == "send to a***@***.com"

#include <string>
#include <string_view>

namespace engine {

// Whether a JSON member of this name holds a secret: names containing token, password, passwd,
// secret, captcha, mail, account, apikey, appkey, session, auth or credential (any case), and "key".
bool IsSecretName(std::string_view name);

// One e-mail address in masked form: the first character of the local part, then "***@***" and
// the domain's last label ("a***@***.com"). Text that is not an address becomes "***".
std::string MaskEmail(std::string_view address);

// `text` with the values of secret members ("name": value, also in text that is not valid JSON)
// replaced by "***" and every e-mail address masked as MaskEmail does.
std::string MaskSecrets(std::string_view text);

}  // namespace engine
