#pragma once
// The links of a PDF page. QtPdf reads them (with pdfium) in its link model,
// which Qt 6.4 builds and exports but declares in a private header only
// (public from Qt 6.6): below 6.6 it is declared here as the library has
// it. Only what is called is declared; the rest goes through the model's
// virtual functions and its role names. Made on the stack or with new by
// this module only, never handed to Qt to delete.
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
#include <QPdfLinkModel>
#else
#include <QAbstractListModel>

QT_BEGIN_NAMESPACE
class QPdfDocument;

class Q_DECL_IMPORT QPdfLinkModel : public QAbstractListModel {
public:
    explicit QPdfLinkModel(QObject* parent = nullptr);
    ~QPdfLinkModel() override;
    void setDocument(QPdfDocument* document);
    void setPage(int page);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // Room for what the library's class holds beyond its base (a private
    // pointer in 6.4): its constructor writes it, this object must have it.
    void* reserved_[8] = {};
};
QT_END_NAMESPACE
#endif
