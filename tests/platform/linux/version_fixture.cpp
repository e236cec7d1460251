// A do-nothing program: the ELF tests read the version note that the build
// puts into it (or, in its second build, leaves out).
int main()
{
    return 0;
}
