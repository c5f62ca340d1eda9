#pragma once

#include <QByteArray>
#include <QString>

namespace report {

class Report;

// Reads a template file (its "base" templates from the same folder); throws report::Error
// naming the file and what is wrong with it.
Report readTemplateFile(const QString &path);
// `folder`: where "base" templates and relative font files are looked for; `origin` names the
// text in messages.
Report readTemplate(const QByteArray &json, const QString &folder, const QString &origin);

} // namespace report
