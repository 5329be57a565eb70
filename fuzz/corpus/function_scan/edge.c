/* a /* nested */ comment */
int verify(int a)
{
  return a;
}
char *s = "int f(x)";
static void draw(char c, int n) /* tail */
{ }
#define M(x) (x)
 /* The space before the # still leaves this a directive, not a definition. */
 #define N(y) (y)
unsigned f(x)
f(a, b)
