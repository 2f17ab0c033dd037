// The banjo tab: the values of banjo.txt as fields, where they come from, and their save.
#pragma once

#include "BanjoFile.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>
#include <string>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace morrick {

class BanjoPanel final : public QWidget {
    Q_OBJECT

public:
    BanjoPanel();

    // The banjo's values as banjo.txt gives them, or empty fields without one.
    void ShowValues(const std::optional<BanjoGeometry>& banjo);
    // Where the values come from: the file, no file, or why it could not be read.
    void ShowStatus(bool present, const std::string& failure);
    // The values as typed, lengths with the point a number text takes.
    std::array<std::string, kBanjoValues> Texts() const;
    // The fields' names in reading order.
    QStringList ReadingOrder() const;

signals:
    void Save();

private:
    void AddStuds(QFormLayout* form, const QString& name, const QString& meaning);
    QLineEdit* NewField(const QString& name, const QString& meaning);
    void AddLeadscrew(QFormLayout* form, const QString& name, const QString& meaning);
    QLineEdit* AddLength(QFormLayout* form, std::size_t v, const QString& name,
                         const QString& meaning);

    // The banjo's values as text fields, but for the count of studs (null there), a choice of
    // 1 or 2 in studs_ at studsAt_; the leadscrew's number has its unit's choice beside it.
    std::array<QLineEdit*, kBanjoValues> fields_{};
    QComboBox* studs_ = nullptr;
    std::size_t studsAt_ = kBanjoValues;
    QComboBox* leadUnit_ = nullptr;
    std::size_t leadAt_ = kBanjoValues;
    QLabel* status_;
};

} // namespace morrick
