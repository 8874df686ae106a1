/*
 * Narrows a query's three step results to yes or no, throwing StoreError for a conflict.
 */
#include "server/database.h"

namespace zol::server {

bool Query::step() {
    switch (next()) {
        case Step::row:
            return true;
        case Step::done:
            return false;
        case Step::conflict:
            // A caller that expects a refused row must call next() itself.
            break;
    }
    throw StoreError("database error: a row breaks a UNIQUE rule");
}

}  // namespace zol::server
