/*
 * Reads, saves, deletes, renames and recodes the clients of one business unit, whose data is split
 * across a header table and a branch table; card numbers stay sealed throughout. Keys are built by
 * joining the padded unit, the padded client code and, for the principal branch, 'S'. Writes run
 * inside guarded, which turns aborted transactions and data errors into false. Each function that
 * changes data opens one Transaction and commits it last. Records that a change would move within
 * an index are first collected by record number, then locked, written and unlocked one at a time.
 */
#include "Clientes.h"

#include "CardVault.h"
#include "Catalogue.h"
#include "DataError.h"
#include "DataSession.h"
#include "TableLayer.h"
#include "Text.h"

namespace kovario {

namespace {

const QString kError = QStringLiteral("Error");

void say(const QString& title, const QString& text) { DataSession::current().ui().message(title, text); }

// Units and codes are keyed and compared after PADR to 15, so "C1" and "C1   " are the same
// client.
QString unitKey(const QString& negocio) { return PADR(negocio, 15); }
QString code15(const QString& c) { return PADR(c.trimmed(), 15); }

// The first slot has no suffix: numField(0) is NUM_TARJ and numField(1) is NUM_TARJ2. nomField
// numbers from 1 instead, giving NOM_TARJ1 to NOM_TARJ5.
QString suffix(int i) { return i == 0 ? QString() : QString::number(i + 1); }
QString numField(int i) { return QStringLiteral("NUM_TARJ") + suffix(i); }
QString vencField(int i) { return QStringLiteral("VENC_TARJ") + suffix(i); }
QString nomField(int i) { return QStringLiteral("NOM_TARJ%1").arg(i + 1); }
QString pagoField(int i) { return QStringLiteral("COD_PAGO") + suffix(i); }
QString telField(int i) { return QStringLiteral("TELEFONO") + suffix(i); }

// The stored value of a card number field after the user's entry: a masked
// entry keeps the stored value, a clear one is sealed.
std::optional<QString> sealedEntry(const QString& typed, const QString& stored) {
    const QString t = typed.trimmed();
    // A masked entry is what LEE_CLIENTE handed out, so it keeps the stored sealed value instead
    // of sealing the stars.
    if (t.contains(u'*')) return stored;
    if (t.isEmpty()) return QString();
    QString digits = t;
    // Spaces and hyphens are dropped, so "4111 1111-1111 1111" is sealed as 16 digits.
    digits.remove(u' ').remove(u'-');
    for (QChar ch : digits)
        if (!ch.isDigit()) {
            say(kError, QStringLiteral("El número de tarjeta solo puede contener dígitos"));
            return std::nullopt;
        }
    const QString sealed = SELLA_TARJETA(digits);
    // SELLA_TARJETA has already shown its own message.
    if (sealed.isEmpty()) return std::nullopt;
    return sealed;
}

bool fieldExists(const QString& table, const QString& field) {
    const TableDefPtr def = Catalogue::global().find(table);
    // A field counts only when the catalogue defines the table with that field and IS_FILE holds
    // for the table.
    return def && def->hasField(field) && IS_FILE(table);
}

// Sets `field` := `nuevo` in every record of the unit whose `field` is `viejo`;
// with `tag` (led by unit + field) only that range is walked. The records are
// collected first, since the change moves them in the index.
bool carry(const void* owner, const QString& table, const QString& tag, const QString& field, const QString& unit,
           const QString& viejo, const QString& nuevo) {
    // A table without the field has nothing to carry, so it is skipped and counts as done.
    if (!fieldExists(table, field)) return true;
    TableRef t(owner, table, tag);
    if (!t) return false;
    std::vector<long long> recnos;
    // With a tag, the scope narrows to unit + old code. Without one the whole table is read, which
    // is why the test below still checks unit and code on each record.
    if (!tag.isEmpty()) t->SetScope(unit + viejo);
    for (t->GoTop(); !t->Eof(); t->Skip())
        if (PADR(t->Str("NEGOCIO"), 15) == unit && code15(t->Str(field)) == viejo) recnos.push_back(t->RecNo());
    t->ClearScope();
    // A record that cannot be locked stops the walk with false, before the caller reaches its
    // commit.
    for (long long r : recnos) {
        t->GoTo(r);
        if (t->Eof() || !LOCK_FOR_MODIFY(t.get())) return false;
        t->FieldPut(field, nuevo);
        UNLOCK_FOR_MODIFY(t.get());
    }
    return true;
}

template <typename F>
bool guarded(F body) {
    // Only these two exceptions are caught: an aborted transaction fails quietly, and a data error
    // shows its message.
    try {
        return body();
    } catch (const TransactionAborted&) {
        return false;
    } catch (const DataError& e) {
        say(kError, e.message());
        return false;
    }
}

}  // namespace

bool LEE_CLIENTE(const void* owner, const QString& negocio, const QString& codigo, DatosCliente& out) {
    const QString unit = unitKey(negocio);
    TableRef c(owner, QStringLiteral("CLIE_TS"), QStringLiteral("CLIENTES"));
    TableRef b(owner, QStringLiteral("D_CLI_TS"), QStringLiteral("DET_CLIE8"));
    if (!c || !b || !c->Seek(unit + code15(codigo))) return false;
    // out is reset only once the client is found, so a false return leaves it as it was given.
    out = DatosCliente();
    out.codigo = c->Str("CODIGO");
    out.juridica = c->Str("JURIDICA");
    out.nombre = c->Str("NOMBRE");
    out.estado = int(c->Num("ESTADO").toLongLong());
    out.leeNom = int(c->Num("LEE_NOM").toLongLong());
    // The principal branch is the one keyed with 'S'. Without it, only the header fields are
    // filled and the call still returns true.
    if (!b->Seek(unit + code15(codigo) + u'S')) return true;
    for (int i = 0; i < 6; ++i) out.telefonos[size_t(i)] = b->Str(telField(i));
    out.direccion1 = b->Str("DIRECCION1");
    out.direccion2 = b->Str("DIRECCION2");
    out.email1 = b->Str("EMAIL1");
    out.email2 = b->Str("EMAIL2");
    // Card numbers leave this function only masked. GRABA_CLIENTE recognises the stars and keeps
    // the stored value.
    for (int i = 0; i < 5; ++i)
        out.tarjetas[size_t(i)] = {b->Str(pagoField(i)), MASCARA_TARJETA(b->Str(numField(i))), b->Str(vencField(i)),
                                   b->Str(nomField(i))};
    out.cobro = {b->Str("COD_PAGOC"), MASCARA_TARJETA(b->Str("NUM_TARJC")), b->Str("VENC_TARJC"),
                 b->Str("NOM_TARJC")};
    out.codTarjC = b->Str("COD_TARJC");
    out.monTarjC = b->Str("MON_TARJC");
    out.tarjPrinc = int(b->Num("TARJ_PRINC").toLongLong());
    out.tPrima = int(b->Num("T_PRIMA").toLongLong());
    out.tMante = int(b->Num("T_MANTE").toLongLong());
    out.tFinan = int(b->Num("T_FINAN").toLongLong());
    out.cobroAut = int(b->Num("COBRO_AUT").toLongLong());
    out.diaCobra = int(b->Num("DIA_COBRA").toLongLong());
    out.sugiereA = b->Str("SUGIERE_A");
    return true;
}

bool GRABA_CLIENTE(const void* owner, const QString& negocio, const DatosCliente& d, bool agregar) {
    const QString unit = unitKey(negocio);
    const QString codigo = code15(d.codigo);
    if (d.codigo.trimmed().isEmpty()) {
        say(kError, QStringLiteral("Falta definir el codigo del cliente"));
        return false;
    }
    // Day 0 is allowed only when automatic charging is off: day 0 with COBRO_AUT 1 is refused,
    // while day 15 with it passes.
    if (d.diaCobra < 0 || d.diaCobra > 31 || (d.diaCobra == 0 && d.cobroAut == 1)) {
        say(kError, QStringLiteral("El día de cobro debe estar entre 1 y 31"));
        return false;
    }
    TableRef c(owner, QStringLiteral("CLIE_TS"), QStringLiteral("CLIENTES"));
    TableRef b(owner, QStringLiteral("D_CLI_TS"), QStringLiteral("DET_CLIE8"));
    TableRef share(owner, QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"));
    if (!c || !b || !share) return false;
    const QString taken = QStringLiteral("El codigo ya se encuentra asignado a otro cliente");
    // This check runs before the transaction: adding needs the code to be free, modifying needs it
    // to exist.
    const bool exists = c->Seek(unit + codigo);
    if (agregar && exists) {
        say(kError, taken);
        return false;
    }
    if (!agregar && !exists) {
        say(kError, QStringLiteral("Cliente no se encuentra definido"));
        return false;
    }
    // An existing branch only matters when modifying; a new client always gets a new principal
    // branch.
    const bool hasBranch = !agregar && b->Seek(unit + codigo + u'S');
    // Card numbers are sealed before anything is written.
    std::array<QString, 5> numeros;
    // Slots with no payment code are not sealed, and their number stays empty.
    for (int i = 0; i < 5; ++i) {
        const TarjetaCliente& t = d.tarjetas[size_t(i)];
        if (t.codPago.trimmed().isEmpty()) continue;
        auto v = sealedEntry(t.numero, hasBranch ? b->Str(numField(i)) : QString());
        if (!v) return false;
        numeros[size_t(i)] = *v;
    }
    QString numeroC;
    if (!d.cobro.codPago.trimmed().isEmpty()) {
        auto v = sealedEntry(d.cobro.numero, hasBranch ? b->Str("NUM_TARJC") : QString());
        if (!v) return false;
        numeroC = *v;
    }
    // Seek runs first and sets Found for the two sync flags that follow. MOD_TARJE decides which
    // card fields are written.
    const bool modTarje = share->Seek(unit) && share->Num("MOD_TARJE") == Decimal(1);
    const bool sinc1 = share->Found() && share->Num("SINC_DAT1") == Decimal(1);
    const bool sinc2 = share->Found() && share->Num("SINC_DAT2") == Decimal(1);

    return guarded([&] {
        try {
            Transaction tr;
            // Checked again inside the transaction that adds: another station
            // may have stored the code since; the unique key refuses it anyway.
            if (agregar && c->Seek(unit + codigo)) {
                tr.commit();  // nothing written; the message shows outside the transaction
                say(kError, taken);
                return false;
            }
            // Only a new header gets NEGOCIO; both paths then write CODIGO and the rest.
            if (agregar) {
                if (!ADD_NEW_REC(c.get())) return false;
                c->FieldPut("NEGOCIO", unit);
            } else if (!LOCK_FOR_MODIFY(c.get())) {
                return false;
            }
            c->FieldPut("CODIGO", codigo);
            c->FieldPut("JURIDICA", d.juridica.trimmed());
            c->FieldPut("NOMBRE", d.nombre.trimmed());
            c->FieldPut("ESTADO", d.estado);
            c->FieldPut("LEE_NOM", d.leeNom);
            // Each record is unlocked the same way it was locked.
            agregar ? UNLOCK_NEW_REC(c.get()) : UNLOCK_FOR_MODIFY(c.get());

            if (!hasBranch) {
                // A new branch gets CODIGO 0001 and PRINCIPAL S, which makes up the key
                // LEE_CLIENTE seeks.
                if (!ADD_NEW_REC(b.get())) return false;
                b->FieldPut("NEGOCIO", unit);
                b->FieldPut("CLIENTE", codigo);
                b->FieldPut("CODIGO", "0001");
                b->FieldPut("PRINCIPAL", "S");
            } else if (!LOCK_FOR_MODIFY(b.get())) {
                return false;
            }
            b->FieldPut("NOMBRE", d.nombre.trimmed());
            for (int i = 0; i < 5; ++i) {
                const TarjetaCliente& t = d.tarjetas[size_t(i)];
                const bool used = !t.codPago.trimmed().isEmpty();
                b->FieldPut(pagoField(i), used ? t.codPago.trimmed() : QString());
                // numeros holds the sealed values, empty for unused slots, so a cleared slot loses
                // its number.
                b->FieldPut(numField(i), numeros[size_t(i)]);
                b->FieldPut(vencField(i), used ? t.vence.trimmed() : QString());
                b->FieldPut(nomField(i), used ? t.nombre.trimmed() : QString());
            }
            const bool usedC = !d.cobro.codPago.trimmed().isEmpty();
            b->FieldPut("COD_PAGOC", usedC ? d.cobro.codPago.trimmed() : QString());
            b->FieldPut("NUM_TARJC", numeroC);
            b->FieldPut("VENC_TARJC", usedC ? d.cobro.vence.trimmed() : QString());
            b->FieldPut("NOM_TARJC", usedC ? d.cobro.nombre.trimmed() : QString());
            // Optional fields are written only when set, so unset ones keep their stored value.
            if (d.codTarjC) b->FieldPut("COD_TARJC", d.codTarjC->trimmed());
            if (d.monTarjC) b->FieldPut("MON_TARJC", d.monTarjC->trimmed());
            // With MOD_TARJE on, the three T_ fields are written and TARJ_PRINC is left alone;
            // with it off, the reverse.
            if (!modTarje) {
                b->FieldPut("TARJ_PRINC", d.tarjPrinc);
            } else {
                b->FieldPut("T_PRIMA", d.tPrima);
                b->FieldPut("T_MANTE", d.tMante);
                b->FieldPut("T_FINAN", d.tFinan);
            }
            b->FieldPut("COBRO_AUT", d.cobroAut);
            for (int i = 0; i < 6; ++i) b->FieldPut(telField(i), d.telefonos[size_t(i)].trimmed());
            b->FieldPut("DIRECCION1", d.direccion1.trimmed());
            b->FieldPut("DIRECCION2", d.direccion2.trimmed());
            b->FieldPut("EMAIL1", d.email1.trimmed());
            b->FieldPut("EMAIL2", d.email2.trimmed());
            b->FieldPut("DIA_COBRA", d.diaCobra);
            if (d.sugiereA) b->FieldPut("SUGIERE_A", d.sugiereA->trimmed());
            hasBranch ? UNLOCK_FOR_MODIFY(b.get()) : UNLOCK_NEW_REC(b.get());

            if ((sinc1 || sinc2) && fieldExists(QStringLiteral("ENC_RCI"), QStringLiteral("CLIE_CXC"))) {
                TableRef r(owner, QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI52"));
                if (!r) return false;
                // The branch is sought again so that the values copied below come from the
                // principal branch just written.
                b->Seek(unit + codigo + u'S');
                std::vector<long long> recnos;
                // All receivable headers of this client are collected first, then each one is
                // locked and overwritten.
                r->SetScope(unit + codigo);
                for (r->GoTop(); !r->Eof(); r->Skip()) recnos.push_back(r->RecNo());
                r->ClearScope();
                for (long long recno : recnos) {
                    r->GoTo(recno);
                    if (r->Eof() || !LOCK_FOR_MODIFY(r.get())) return false;
                    // sinc1 copies the card and charging fields, with sealed numbers copied as
                    // stored. sinc2 copies phones, addresses and emails, and TELEFONO lands in
                    // TELEFONO1.
                    if (sinc1) {
                        for (const char* f : {"TARJ_PRINC", "T_MANTE", "T_PRIMA", "COBRO_AUT", "DIA_COBRA"})
                            r->FieldPut(f, b->FieldGet(f));
                        for (int i = 0; i < 5; ++i)
                            for (const QString& f : {pagoField(i), numField(i), vencField(i), nomField(i)})
                                r->FieldPut(f, b->FieldGet(f));
                    }
                    if (sinc2) {
                        r->FieldPut("TELEFONO1", b->FieldGet("TELEFONO"));
                        for (const char* f : {"TELEFONO2", "TELEFONO3", "TELEFONO4", "DIRECCION1", "DIRECCION2", "EMAIL1",
                                              "EMAIL2"})
                            r->FieldPut(f, b->FieldGet(f));
                    }
                    UNLOCK_FOR_MODIFY(r.get());
                }
            }
            tr.commit();
            return true;
        } catch (const DuplicateKey&) {
            say(kError, taken);
            return false;
        }
    });
}

bool TIENE_DOCUMENTOS(const void* owner, const QString& negocio, const QString& codigo) {
    TableRef d(owner, QStringLiteral("ENC_DTS"), QStringLiteral("DOCUMEN3"));
    // Returns true when any document header exists under unit + code in DOCUMEN3.
    return d && d->Seek(unitKey(negocio) + code15(codigo));
}

bool BORRA_CLIENTE(const void* owner, const QString& negocio, const QString& codigo) {
    const QString unit = unitKey(negocio);
    const QString cli = code15(codigo);
    TableRef open(owner, QStringLiteral("ENC_DTS"), QStringLiteral("DOCUMEN8"));
    if (!open) return false;
    // A document found under the key unit, '0', code in DOCUMEN8 blocks deletion. This check runs
    // before the transaction starts.
    if (open->Seek(unit + u'0' + cli)) {
        say(kError, QStringLiteral("El cliente tiene documentos pendientes, no se puede eliminar"));
        return false;
    }
    return guarded([&] {
        Transaction tr;
        TableRef c(owner, QStringLiteral("CLIE_TS"), QStringLiteral("CLIENTES"));
        TableRef b(owner, QStringLiteral("D_CLI_TS"), QStringLiteral("DET_CLIE7"));
        if (!c || !b) return false;
        // Branches are collected first and then deleted, so the deletes do not disturb the walk.
        // The header is deleted last.
        std::vector<long long> branches;
        b->SetScope(unit + cli);
        for (b->GoTop(); !b->Eof(); b->Skip()) branches.push_back(b->RecNo());
        b->ClearScope();
        for (long long r : branches) {
            b->GoTo(r);
            if (!LOCK_FOR_MODIFY(b.get())) return false;
            b->Delete();
            UNLOCK_FOR_MODIFY(b.get());
        }
        // A missing header is not an error; in that case only the branches are removed.
        if (c->Seek(unit + cli)) {
            if (!LOCK_FOR_MODIFY(c.get())) return false;
            c->Delete();
            UNLOCK_FOR_MODIFY(c.get());
        }
        tr.commit();
        return true;
    });
}

bool ACTUALIZA_NOMBRES(const void* owner, const QString& negocio, const QString& codigo) {
    const QString unit = unitKey(negocio);
    const QString cli = code15(codigo);
    return guarded([&] {
        Transaction tr;
        TableRef c(owner, QStringLiteral("CLIE_TS"), QStringLiteral("CLIENTES"));
        TableRef b(owner, QStringLiteral("D_CLI_TS"), QStringLiteral("DET_CLIE7"));
        TableRef d(owner, QStringLiteral("ENC_DTS"), QStringLiteral("DOCUMEN3"));
        TableRef m(owner, QStringLiteral("EDTS_MOV"), QStringLiteral("ENC_MOV2"));
        if (!c || !b || !d || !m || !c->Seek(unit + cli)) return false;
        // Movements take the header's name, while documents take the name of their own branch.
        const QString nombre = c->Str("NOMBRE");
        // Renaming does not move a record in these tags: walk in place.
        d->SetScope(unit + cli);
        for (d->GoTop(); !d->Eof(); d->Skip()) {
            // A document whose SUBCLIENTE matches no branch keeps its name. Names are cut to 35
            // characters.
            if (!b->Seek(unit + cli + PADR(d->Str("SUBCLIENTE"), 4))) continue;
            if (!LOCK_FOR_MODIFY(d.get())) return false;
            d->FieldPut("NOM_CLIENT", b->Str("NOMBRE").left(35));
            UNLOCK_FOR_MODIFY(d.get());
        }
        m->SetScope(unit + cli);
        for (m->GoTop(); !m->Eof(); m->Skip()) {
            if (!LOCK_FOR_MODIFY(m.get())) return false;
            m->FieldPut("NOM_CLIENT", nombre.left(35));
            UNLOCK_FOR_MODIFY(m.get());
        }
        tr.commit();
        return true;
    });
}

bool RECODIFICA_CLIENTE(const void* owner, const QString& negocio, const QString& viejo, const QString& nuevo) {
    const QString unit = unitKey(negocio);
    const QString old = code15(viejo);
    const QString neu = code15(nuevo);
    // A blank new code and identical old and new codes are refused before any table is opened.
    if (nuevo.trimmed().isEmpty()) {
        say(kError, QStringLiteral("El codigo nuevo esta en blanco"));
        return false;
    }
    if (old == neu) {
        say(kError, QStringLiteral("El codigo nuevo y antiguo son iguales"));
        return false;
    }
    const QString taken = QStringLiteral("El codigo ya se encuentra asignado a otro cliente");
    TableRef c(owner, QStringLiteral("CLIE_TS"), QStringLiteral("CLIENTES"));
    if (!c) return false;
    // This early check gives a clear message, and it is repeated inside the transaction.
    if (c->Seek(unit + neu)) {
        say(kError, taken);
        return false;
    }
    struct Holder {
        const char *table, *tag, *field;
    };
    // Every record that carries the client code; tags led by unit + client
    // narrow the walk, the others are read whole.
    static const Holder holders[] = {
        {"D_CLI_T2", "DET_CLI2", "CLIENTE"}, {"ENC_DTS", "DOCUMEN3", "CLIENTE"}, {"EDTS_MOV", "ENC_MOV2", "CLIENTE"},
        {"DET_DTS", "", "CLIENTE"},          {"DET_DOC", "", "CLIENTE"},         {"FAC_REG", "", "CLIENTE"},
        {"FAC_RGTS", "", "CLIENTE"},         {"E_REG_TS", "", "CLIENTE"},        {"BITACORA", "BITACORA1", "CLIENTE"},
        {"D_CLI_TS", "DET_CLIE7", "CLIENTE"}, {"ENC_RCI", "ENC_RCI52", "CLIE_CXC"},
    };
    bool lost = false;  // another station took the new code meanwhile
    const bool moved = guarded([&] {
        try {
            // The database first, then each record: one transaction, all or nothing.
            Transaction tr;
            // Sets lost and returns false in one step. The message is shown only after the
            // transaction ends.
            if (c->Seek(unit + neu)) return !(lost = true);
            for (const Holder& h : holders)
                if (!carry(owner, QString::fromLatin1(h.table), QString::fromLatin1(h.tag),
                           QString::fromLatin1(h.field), unit, old, neu))
                    return false;
            // The header changes last, after every record that refers to it.
            if (c->Seek(unit + old)) {
                if (!LOCK_FOR_MODIFY(c.get())) return false;
                c->FieldPut("CODIGO", neu);
                UNLOCK_FOR_MODIFY(c.get());
            }
            tr.commit();
            return true;
        } catch (const DuplicateKey&) {
            return !(lost = true);
        }
    });
    // One message covers both ways the new code can be lost, and it is shown outside the
    // transaction.
    if (lost) say(kError, taken);
    return moved;
}

}  // namespace kovario
