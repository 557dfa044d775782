// Whether an object the plug-in lent the host has been freed since, seen from the host's side without touching it.
// The test programs that link the scripted host replace the global operator new and delete (plain malloc and free)
// so that a delete of a watched address is noted. A handful of addresses are watched at a time; watching more
// forgets the oldest. On Windows an object whose destructor lives in nhost.dll is freed by the DLL's own operator
// delete, which the program does not replace: such a release goes unseen there.
#pragma once

// From now on, Liberado(Endereco) tells whether a delete freed that address. Watching it again starts afresh.
void VigiarLiberacao(const void* Endereco);

// Whether the watched address was freed since it was last watched; false for an address never watched.
bool Liberado(const void* Endereco);
