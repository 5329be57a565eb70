/* SUB.C : MAIN.C ‚©‚çŒÄ‚Î‚ê‚éŠÖ” */
#include "SUB.H"

int square(int n)
{
    return n * n;
}
