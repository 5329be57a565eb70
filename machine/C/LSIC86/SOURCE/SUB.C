/* SUB.C : MAIN.C から呼ばれる関数 */
#include "SUB.H"

int square(int n)
{
    return n * n;
}
