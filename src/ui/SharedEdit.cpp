#include "SharedEdit.h"

#include "FrontEnd.h"
#include "TableLayer.h"

namespace kovario {

bool EDIT_SHARED(const std::function<bool()>& edit) {
    QString problem;
    try {
        Transaction tx;
        if (!edit()) return false;
        tx.commit();
        return true;
    } catch (const DataError& e) {
        problem = e.message();
    }
    // The transaction is gone: nothing stays held while the message shows.
    MESSAGE_BOX(problem, QStringLiteral("Error"), MB_ERROR);
    return false;
}

}  // namespace kovario
