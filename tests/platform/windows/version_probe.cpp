// An executable that only carries (or lacks) a version record.
int main()
{
    return 0;
}
